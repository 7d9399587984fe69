// lumen-lint: checks a content folder set the way the game reads it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "Lint.h"

#ifndef LUMEN_DEFAULT_RESOURCES
// Used when no folder is given on the command line; the build can define its own value.
#define LUMEN_DEFAULT_RESOURCES "GameResHD"
#endif

int main(int argc, char** argv) {
    CLI::App app{"Checks the game's script and data files: every grammar the game reads, the references "
                 "between files and to pictures and sounds. Exit status 1 when there are errors."};
    std::vector<std::string> folders;
    bool json = false, werror = false;
    unsigned threads = 0;
    app.add_option("DIR", folders,
                   "content folders, searched in order (a file in an earlier one wins); default: the built "
                   "resource folder");
    app.add_flag("--json", json, "the faults as JSON, for tools");
    app.add_flag("--werror", werror, "warnings count as errors for the exit status");
    app.add_option("--threads", threads, "threads reading and checking files (0: one per core, at most 4)");
    // Returns from main itself for --help and for arguments that do not parse, so nothing below
    // runs in those cases.
    CLI11_PARSE(app, argc, argv);
    if (folders.empty()) folders.push_back(LUMEN_DEFAULT_RESOURCES);

    lint::Options options;
    options.folders = folders;
    options.threads = threads;
    const lint::Result result = lint::Run(options);
    const std::string out = json ? lint::FormatJson(result) : lint::FormatText(result);
    // Writes by length, so the report goes out as it is, without another line end.
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The condition covers the whole "or" expression: errors always give 1, warnings give 1 only
    // with --werror, and a run with neither gives 0.
    return result.errors() > 0 || (werror && result.warnings() > 0) ? 1 : 0;
}
