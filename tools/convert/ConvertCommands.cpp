/*
 * Runs the script conversions of GameDialogue on an authors' folder and reports what came out. A
 * command sets up the shared state with Prepare, looks for its inputs, creates an empty output
 * document for each, starts the conversion and then counts the keys in the written files. The
 * text, XML and Base64 commands collect jobs and make one conversion call for the lot, while the
 * version commands go through MergeOne chapter by chapter. The dialogue, the file lookup and the
 * log are shared by the whole process, so the commands are meant to run one after another.
 */
#include "ConvertCommands.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "FileUtils.h"
#include "GameDialogue.h"
#include "GameXml.h"
#include "Log.h"

#ifndef LUMEN_RESOURCES
#define LUMEN_RESOURCES "GameResHD"
#endif

namespace convert {

namespace fs = std::filesystem;

namespace {

constexpr int kNumberedFiles = 600;
constexpr int kVersionFiles = 700;
// Bytes past this count are reported as unread, and HasRoot leaves them out of its search.
constexpr uintmax_t kInputLimit = 81919;

// Adds an "s" for every count but one: "0 files", "1 file", "2 files".
std::string Plural(size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// The folder exists; the dialogue and the file lookup are set up for it.
bool Prepare(const Options& o, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(o.dir, ec)) {
        err << "lumen-convert: the folder " << o.dir << " does not exist\n";
        return false;
    }
    for (const std::string& dir : o.resources) {
        if (!fs::is_directory(dir, ec)) {
            err << "lumen-convert: the resource folder " << dir << " does not exist\n";
            return false;
        }
    }
    // The conversions log every document they take apart; what matters is reported here.
    engine::logbuf::setEcho(false);
    engine::logbuf::clear();
    std::vector<std::string> search = o.resources;
    // Appended last, so that a folder given with --resources is searched before the game's own.
    search.push_back(LUMEN_RESOURCES);
    engine::FileUtils::get().setSearchPaths(search);
    GameDialogue::Share()->kbxFolder = o.dir + "/";
    return true;
}

std::string In(const Options& o, const std::string& relative) { return o.dir + "/" + relative; }

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A new, empty document with the root element: the conversions write only into existing ones.
bool CreateDocument(const std::string& path, std::ostream& err) {
    std::error_code ec;
    // The error code is not looked at; success is judged by createGameXMLFile alone.
    fs::create_directories(fs::path(path).parent_path(), ec);
    GameXml::purgeSharedGameXml();
    GameXml::sharedGameXml()->initGameXMLFilePathEx(path.c_str());
    bool made = GameXml::sharedGameXml()->createGameXMLFile();
    GameXml::purgeSharedGameXml();
    if (!made) err << "lumen-convert: cannot create " << path << "\n";
    return made;
}

// Element children of the root, and how many of them are lines (Text1, Text2, ...).
struct KeyCount {
    size_t keys = 0, lines = 0;
};
// Opens the written file afresh, so the report shows what is on disk. A file that cannot be parsed
// counts as zero keys. A root with Role, Scene, Music, Sound, Text1 and Text2 gives 6 keys and 2
// lines.
KeyCount CountKeys(const std::string& path) {
    KeyCount count;
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return count;
    if (xmlNode* root = xmlDocGetRootElement(doc)) {
        for (xmlNode* n = root->children; n; n = n->next) {
            // Whitespace between elements shows up as text nodes, which must not be counted.
            if (n->type != XML_ELEMENT_NODE) continue;
            ++count.keys;
            if (xmlStrncmp(n->name, reinterpret_cast<const xmlChar*>("Text"), 4) == 0) ++count.lines;
        }
    }
    xmlFreeDoc(doc);
    return count;
}

// A file of exactly the limit gives no warning, and neither does one whose size cannot be read.
void WarnIfLong(const Options& o, const std::string& relative, uintmax_t limit, std::ostream& err) {
    std::error_code ec;
    uintmax_t size = fs::file_size(In(o, relative), ec);
    if (!ec && size > limit)
        err << "lumen-convert: " << relative << " has " << size << " bytes; only the first " << limit << " are read\n";
}

// Exit code 0 needs at least one converted file and no failure: 3 converted and 1 failed gives 1,
// and so does 0 converted with 0 failed.
int Summary(size_t converted, size_t failed, std::ostream& out, std::ostream& err) {
    out << Plural(converted, "file") << " converted\n";
    if (converted == 0) {
        err << "lumen-convert: nothing converted\n";
        return 1;
    }
    return failed ? 1 : 0;
}

struct Job {
    std::string input, output;  // relative to the folder
};

// A plain text search, not a parse: the start tag must be written exactly like this, without
// attributes, and the end tag must follow it within the first 81,919 bytes.
bool HasRoot(const std::string& path) {
    std::string text;
    if (!engine::FileUtils::readFile(path, text)) return false;
    text.resize(std::min<size_t>(text.size(), kInputLimit));
    size_t open = text.find("<GameDefaultRoot>");
    return open != std::string::npos && text.find("</GameDefaultRoot>", open) != std::string::npos;
}

// One chapter's version merge; false (and a message) when an input is missing.
bool MergeOne(const Options& o, const std::string& folder, const std::string& name, std::ostream& out,
              std::ostream& err) {
    const std::string version = folder + "/" + name + ".txt";
    if (!Exists(In(o, version))) {
        err << "lumen-convert: " << In(o, version) << " does not exist\n";
        return false;
    }
    // Looks through the search paths that Prepare has set, so Prepare must have run before.
    if (engine::FileUtils::get().fullPathFor(name + ".xml").empty()) {
        err << "lumen-convert: " << name << ".xml is in no resource folder (--resources, then " << LUMEN_RESOURCES
            << ")\n";
        return false;
    }
    // The outputs go into sibling folders of the input: folder V2 and name Chapter1 give
    // V2Xml/Chapter1.xml and V2Txt/Chapter1.txt.
    const std::string xml = folder + "Xml/" + name + ".xml", txt = folder + "Txt/" + name + ".txt";
    // Comes after the input checks, so a missing input leaves the output of an earlier run
    // untouched.
    if (!CreateDocument(In(o, xml), err)) return false;
    std::error_code ec;
    fs::create_directories(In(o, folder + "Txt"), ec);
    WarnIfLong(o, version, kInputLimit + 1, err);
    // Emptied right before the merge, so that the search for "TextBug-" below sees only messages
    // logged from here on.
    engine::logbuf::clear();
    GameDialogue::Share()->ChangeVersion(folder.c_str(), name.c_str());
    KeyCount count = CountKeys(In(o, xml));
    out << version << " -> " << xml << ", " << txt << ": " << Plural(count.lines, "line") << "\n";
    // A version text that is too short is only warned about; the chapter still counts as
    // converted.
    if (engine::logbuf::contains("TextBug-" + name))
        err << "lumen-convert: " << version << " has fewer entries than " << name
            << ".xml has lines; the lines after entry " << count.lines << " are not written\n";
    return true;
}

}  // namespace

int TextToXml(const Options& o, std::ostream& out, std::ostream& err) {
    if (!Prepare(o, err)) return 1;
    std::vector<Job> jobs;
    size_t failed = 0;
    // Every number is probed, so gaps in the numbering do no harm: files 0, 3 and 7 are all found.
    for (int i = 0; i < kNumberedFiles; ++i) {
        std::string base = o.prefix + std::to_string(i);
        if (!Exists(In(o, base + ".txt"))) continue;
        WarnIfLong(o, base + ".txt", kInputLimit, err);
        if (CreateDocument(In(o, base + ".xml"), err)) jobs.push_back({base + ".txt", base + ".xml"});
        else ++failed;
    }
    // Stays quiet after a failure, because an input was there and CreateDocument has already given
    // its message.
    if (jobs.empty() && !failed)
        err << "lumen-convert: no " << o.prefix << "<n>.txt (n = 0..599) in " << o.dir << "\n";
    // One call serves all the numbers of the prefix. It has to follow the loop, which creates the
    // documents it writes into.
    if (!jobs.empty()) GameDialogue::Share()->TextToXml(o.prefix.c_str());
    for (const Job& job : jobs)
        out << job.input << " -> " << job.output << ": " << Plural(CountKeys(In(o, job.output)).keys, "key") << "\n";
    return Summary(jobs.size(), failed, out, err);
}

int XmlToXml(const Options& o, std::ostream& out, std::ostream& err) {
    if (!Prepare(o, err)) return 1;
    std::vector<Job> jobs;
    // Skipped inputs count as found too, so the "no files" message below appears only when there
    // was no input at all.
    size_t failed = 0, found = 0;
    for (int i = 0; i < kNumberedFiles; ++i) {
        std::string input = o.prefix + std::to_string(i) + ".xml";
        if (!Exists(In(o, input))) continue;
        ++found;
        if (!HasRoot(In(o, input))) {
            err << "lumen-convert: " << input << " has no <GameDefaultRoot> ... </GameDefaultRoot>; skipped\n";
            ++failed;
            continue;
        }
        WarnIfLong(o, input, kInputLimit, err);
        // The output name does not depend on the prefix: with prefix Old, Old12.xml becomes
        // New/Chapter12.xml.
        std::string output = "New/Chapter" + std::to_string(i) + ".xml";
        if (CreateDocument(In(o, output), err)) jobs.push_back({input, output});
        else ++failed;
    }
    if (!found) err << "lumen-convert: no " << o.prefix << "<n>.xml (n = 0..599) in " << o.dir << "\n";
    if (!jobs.empty()) GameDialogue::Share()->XmlToXml(o.prefix.c_str());
    for (const Job& job : jobs)
        out << job.input << " -> " << job.output << ": " << Plural(CountKeys(In(o, job.output)).keys, "key") << "\n";
    return Summary(jobs.size(), failed, out, err);
}

int Base64(const Options& o, std::ostream& out, std::ostream& err) {
    if (!Prepare(o, err)) return 1;
    std::vector<Job> jobs;
    size_t failed = 0;
    for (const std::string& name : GameDialogue::Base64Documents()) {
        std::string input = o.prefix + name + ".xml";
        // Documents that are not there are passed over in silence, since a folder need not hold
        // the full list.
        if (!Exists(In(o, input))) continue;
        WarnIfLong(o, input, kInputLimit, err);
        // The prefix is dropped from the output name: with prefix a_, a_Button.xml becomes
        // Base64/Button.xml.
        std::string output = "Base64/" + name + ".xml";
        if (CreateDocument(In(o, output), err)) jobs.push_back({input, output});
        else ++failed;
    }
    if (jobs.empty() && !failed)
        err << "lumen-convert: none of the documents (" << o.prefix << "Button.xml ... " << o.prefix
            << "Chapter<n>.xml) is in " << o.dir << "\n";
    if (!jobs.empty()) GameDialogue::Share()->ChangeBase64(o.prefix.c_str());
    for (const Job& job : jobs)
        out << job.input << " -> " << job.output << ": " << Plural(CountKeys(In(o, job.output)).keys, "key") << "\n";
    return Summary(jobs.size(), failed, out, err);
}

int VersionAll(const Options& o, std::ostream& out, std::ostream& err) {
    if (!Prepare(o, err)) return 1;
    size_t converted = 0, failed = 0, found = 0;
    for (int i = 0; i < kVersionFiles; ++i) {
        std::string name = "Chapter" + std::to_string(i);
        // Tested here as well as in MergeOne, which would report every unused number as an error.
        if (!Exists(In(o, o.folder + "/" + name + ".txt"))) continue;
        ++found;
        // A chapter that fails is counted and the loop goes on; one failure is enough for exit
        // code 1.
        if (MergeOne(o, o.folder, name, out, err)) ++converted;
        else ++failed;
    }
    if (!found) err << "lumen-convert: no Chapter<n>.txt (n = 0..699) in " << In(o, o.folder) << "\n";
    return Summary(converted, failed, out, err);
}

int Version(const Options& o, std::ostream& out, std::ostream& err) {
    if (!Prepare(o, err)) return 1;
    // Here a missing version text is an error, as the chapter was asked for by name. The summary
    // then adds "nothing converted" to the message from MergeOne.
    bool merged = MergeOne(o, o.folder, o.name, out, err);
    return Summary(merged ? 1 : 0, merged ? 0 : 1, out, err);
}

}  // namespace convert
