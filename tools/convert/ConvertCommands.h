#pragma once
// The commands of lumen-convert: each prepares the output documents the conversion writes
// into, runs the conversion on the authors' folder and reports one line per converted file
// and a summary. The result is the process's exit code.
#include <ostream>
#include <string>
#include <vector>

namespace convert {

struct Options {
    std::string dir;                     // the folder that plays the development folder
    std::string prefix;                  // text-to-xml, xml-to-xml, base64
    std::string folder;                  // version, version-all
    std::string name;                    // version
    std::vector<std::string> resources;  // where the chapters' current scripts are looked up
};

int TextToXml(const Options& o, std::ostream& out, std::ostream& err);
int XmlToXml(const Options& o, std::ostream& out, std::ostream& err);
int Base64(const Options& o, std::ostream& out, std::ostream& err);
int VersionAll(const Options& o, std::ostream& out, std::ostream& err);
int Version(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace convert
