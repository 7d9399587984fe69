#include "ExplorerProbe.h"

#include "StateDump.h"

// Until the explorer needs less, it reads what the state dump shows.
std::string ExplorerProbe() { return DumpGameState(); }
