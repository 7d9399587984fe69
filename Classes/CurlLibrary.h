#pragma once
// libcurl's easy interface, loaded the first time a transfer needs it: a start that never
// fetches the switch page does not pay for the library and the many libraries it pulls in.
// The header is here for the types and constants only; calls go through the table below.
#include <curl/curl.h>

#include <string>

namespace CurlLibrary {

struct Api {
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    void (*easyCleanup)(CURL*);
};

// Any thread. Null when the library or one of its functions cannot be had; `why` then says
// what is missing. A library once loaded stays loaded for the life of the process.
const Api* Load(std::string& why);

// The file that Load opens ("libcurl.so.4" unless changed); a change makes the next Load try
// again (tests). Not while a transfer runs.
void SetLibraryName(const std::string& name);

}  // namespace CurlLibrary
