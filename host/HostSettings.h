#pragma once
// Settings the host build gives the game, fixed when the library is built.
namespace host {

// Address of the remote switch page; empty means none, so the host's request fetches nothing
// and reports the switches as they are. A phone build sets it on the compiler's command line:
// -DLUMEN_SWITCH_PAGE='"https://example.org/switches.txt"'.
#ifdef LUMEN_SWITCH_PAGE
inline constexpr const char kSwitchPageAddress[] = LUMEN_SWITCH_PAGE;
#else
inline constexpr const char kSwitchPageAddress[] = "";
#endif

}  // namespace host
