/*
 * Runs the whole lint and turns its result into text or JSON. Run loads the content, reports files
 * that cannot be read, gathers the shared tables and then calls the checks in a fixed order.
 * Faults collect in one Reporter, which drops repeats and hands them over sorted at the end. The
 * two formatters only read the finished Result, so they show the same faults and counts.
 */
#include "Lint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "Checks.h"
#include "Log.h"

namespace lint {

// The severity is not part of the key: when the same place, kind and text are reported again with
// another severity, the first report stands.
void Reporter::Add(const std::string& file, int line, bool error, const std::string& kind, const std::string& text) {
    if (!seen_.emplace(file, line, kind, text).second) return;
    faults_.push_back(Fault{file, line, error, kind, text});
}

void Reporter::Merge(const Reporter& other) {
    // Goes through Add, so a fault that both reporters hold is kept once.
    for (const Fault& f : other.faults_) Add(f.file, f.line, f.error, f.kind, f.text);
}

std::vector<Fault> Reporter::Take() {
    std::vector<Fault> out = std::move(faults_);
    // The stable sort keeps the faults of one line in the order they were reported, so the output
    // does not change from run to run as long as the checks report in the same order.
    std::stable_sort(out.begin(), out.end(), [](const Fault& a, const Fault& b) {
        if (a.file != b.file) return a.file < b.file;
        return a.line < b.line;
    });
    // The keys go together with the faults they belong to; otherwise a later Add of the same fault
    // would be dropped.
    seen_.clear();
    return out;
}

size_t Result::errors() const {
    return size_t(std::count_if(faults.begin(), faults.end(), [](const Fault& f) { return f.error; }));
}
// Derived from errors(), so the two counts always add up to the number of faults.
size_t Result::warnings() const { return faults.size() - errors(); }

Result Run(const Options& options) {
    // The game's reader logs what it refuses; lint reports it instead of echoing it.
    engine::logbuf::setEcho(false);
    // Past a few threads the serial parse dominates and more only cost their start.
    const unsigned threads = options.threads != 0 ? options.threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    Content content;
    content.Load(options.folders, threads);
    Reporter reporter;
    Context cx{content, reporter, {}, threads};
    Result result;
    for (const std::string& folder : content.MissingFolders())
        reporter.Add(folder, 0, true, "folder", "not a folder");

    for (const auto& [name, f] : content.Scripts()) {
        ++result.files;
        // A bad byte takes precedence over a parse error, so an unreadable file gets one fault
        // here instead of two for the same cause.
        if (f.badByte != std::string::npos) {
            char byte[8];
            // The cast keeps a byte from 0x80 up from being sign-extended; without it 0xE9 could
            // print as 0xFFFFFFE9 and be cut to fit the buffer.
            std::snprintf(byte, sizeof byte, "0x%02X", unsigned(static_cast<unsigned char>(f.bytes[f.badByte])));
            reporter.Add(name, f.LineAt(f.badByte), true, "not-utf8",
                         std::string("-----请使用utf-8格式!: byte ") + byte + " is not UTF-8; the game cannot read the file");
        } else if (!f.parseError.empty()) {
            // The parser names the line: "... line N: ...".
            const size_t at = f.parseError.find("line ");
            const int line = at == std::string::npos ? 0 : std::atoi(f.parseError.c_str() + at + 5);
            reporter.Add(name, line, true, "xml", "the game cannot read the file: " + f.parseError);
        }
        result.lines += f.keyLines.size();
    }
    // These are only warnings, and they are left out when no script was found at all, where four
    // of them would say nothing new.
    for (const char* required : {"Event.xml", "Select.xml", "Button.xml", "Data.xml"})
        if (!content.Script(required) && !content.Scripts().empty())
            reporter.Add(required, 0, false, "missing-file", "not in the resources");

    // Must come before the checks: cx.tables starts empty, and checks such as CheckJump and
    // CheckEventNumber compare against it.
    GatherTables(cx);
    CheckChapters(cx);  // first: it notes which chapters name each choice and event
    CheckSelect(cx);
    CheckEvents(cx);
    CheckButtons(cx);
    CheckWindows(cx);
    CheckMessages(cx);
    CheckPhone(cx);
    CheckVote(cx);
    CheckTeach(cx);
    CheckAlbum(cx);
    CheckData(cx);
    engine::logbuf::clear();
    result.faults = reporter.Take();
    return result;
}

std::string FormatText(const Result& result) {
    std::string out;
    for (const Fault& f : result.faults) {
        out += f.file;
        if (f.line > 0) out += ":" + std::to_string(f.line);
        out += f.error ? ": error: " : ": warning: ";
        out += f.text + " [" + f.kind + "]\n";
    }
    out += std::to_string(result.files) + " files, " + std::to_string(result.lines) + " keys: " +
           std::to_string(result.errors()) + " errors, " + std::to_string(result.warnings()) + " warnings\n";
    return out;
}

std::string FormatJson(const Result& result) {
    nlohmann::json faults = nlohmann::json::array();
    for (const Fault& f : result.faults)
        faults.push_back({{"file", f.file}, {"line", f.line}, {"severity", f.error ? "error" : "warning"},
                          {"kind", f.kind}, {"text", f.text}});
    // nlohmann::json sorts the keys of an object by name, so the report starts with "errors"
    // whatever the order here. The count called lines in Result is published as "keys".
    nlohmann::json doc = {{"faults", faults},
                          {"files", result.files},
                          {"keys", result.lines},
                          {"errors", result.errors()},
                          {"warnings", result.warnings()}};
    // Texts come from the scripts; a byte that is not UTF-8 must not stop the report.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace lint
