/*
 * Passes the command line and game hooks to the runner.
 */
#include "GameEntry.h"

int main(int argc, char** argv) { return runner::runMain(argc, argv, lumenGameHooks()); }
