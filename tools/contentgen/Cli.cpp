/*
 * Reads the command line into GenerateOptions, makes one call to generateResources and turns the
 * outcome into an exit code. Arguments are taken left to right, so a repeated option keeps its
 * last value and --help ends the run where it is met, even with no folders given. Progress goes to
 * out and errors to err.
 */
#include "Cli.h"

#include "Generator.h"

namespace contentgen {

namespace {
const char* kUsage =
    "usage: contentgen --content DIR --out DIR [--font FILE] [--verbose]\n"
    "  draws the pictures, sheets, particle files and sounds the manifests in DIR describe\n"
    "  and copies its XML files into the resource folder; unchanged files are left alone.\n";
}

int runContentgen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    GenerateOptions opt;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it. With none left it
        // returns false, so a trailing "--out" drops through to the bad-argument branch below.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--verbose" || a == "-v") {
            opt.verbose = true;
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        } else if ((a == "--content" && value(opt.contentDir)) || (a == "--out" && value(opt.outDir)) ||
                   (a == "--font" && value(opt.fontPath))) {
        } else {
            err << "contentgen: bad argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (opt.contentDir.empty() || opt.outDir.empty()) {
        err << "contentgen: --content and --out are both needed\n" << kUsage;
        return 2;
    }
    GenerateSummary summary;
    std::string error;
    if (!generateResources(opt, summary, out, error)) {
        err << "contentgen: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace contentgen
