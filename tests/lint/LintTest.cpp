// Runs lumen-lint on the fault fixture and on small folders made for one case, and reads what
// it reports.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kLint = std::string(LUMEN_BINARY_DIR) + "/lumen-lint";
const std::string kFixture = std::string(LUMEN_SOURCE_DIR) + "/tests/lint/fixture";

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome Lint(const std::string& args) {
    Outcome run;
    FILE* p = popen((kLint + " " + args + " 2>&1").c_str(), "r");
    if (!p) return run;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) run.out.append(buf, n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using Key = std::tuple<std::string, int, std::string>;  // file, line, kind

struct Expected {
    const char* file;
    int line;
    const char* kind;
};

// One fault of every kind, at the line of its key.
const Expected kFixtureFaults[] = {
    {"Button.xml", 3, "button"},            {"Button.xml", 4, "missing-event"},
    {"Chapter1.xml", 5, "unpaired-marker"}, {"Chapter1.xml", 6, "marker-first"},
    {"Chapter1.xml", 7, "missing-picture"}, {"Chapter1.xml", 8, "missing-sound"},
    {"Chapter1.xml", 9, "stat"},            {"Chapter1.xml", 10, "action"},
    {"Chapter1.xml", 11, "missing-line"},   {"Chapter1.xml", 12, "missing-chapter"},
    {"Chapter1.xml", 13, "missing-event"},  {"Chapter1.xml", 14, "missing-choice"},
    {"Chapter1.xml", 15, "date"},           {"Chapter1.xml", 16, "jump"},
    {"Chapter1.xml", 17, "too-long"},       {"Chapter1.xml", 18, "event-range"},
    {"Chapter1.xml", 19, "font"},           {"Chapter1.xml", 22, "list-gap"},
    {"Chapter3.xml", 3, "not-utf8"},        {"Chapter4.xml", 3, "xml"},
    {"Data.xml", 12, "data"},               {"Data.xml", 13, "event-range"},
    {"Event.xml", 4, "event"},              {"Event.xml", 5, "missing-window"},
    {"Event.xml", 6, "unpaired-marker"},    {"EventWindow1.xml", 4, "missing-sound"},
    {"EventWindow2.xml", 0, "missing-chapter"}, {"GodChapter.xml", 4, "god-chapter"},
    {"Message.xml", 4, "no-page"},          {"Message.xml", 5, "unpaired-marker"},
    {"MessageControl.xml", 3, "missing-message"}, {"PhoneControl.xml", 3, "date-limit"},
    {"PhoneControl.xml", 4, "missing-phone"}, {"Photo.xml", 3, "missing-picture"},
    {"Select.xml", 3, "missing-line"},      {"Select.xml", 4, "marker-first"},
    {"Select.xml", 5, "choice"},            {"Select.xml", 6, "condition"},
    {"Vote.xml", 3, "date-limit"},          {"Vote.xml", 5, "missing-vote"},
};

// A content folder of its own for one test, removed afterwards.
class Folder {
public:
    explicit Folder(const std::string& name) : path_(fs::temp_directory_path() / ("lumen-lint-" + name)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    void Write(const std::string& name, const std::string& body) const { std::ofstream(path_ / name, std::ios::binary) << body; }
    // A flat script file with one key a line, the first key on line 3.
    void Script(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) const {
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
        for (const auto& [k, v] : keys) body += "<" + k + ">" + v + "</" + k + ">\n";
        Write(name, body + "</GameDefaultRoot>\n");
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

std::vector<Key> Faults(const nlohmann::json& doc, const std::string& file = "") {
    std::vector<Key> keys;
    for (const auto& f : doc["faults"])
        if (file.empty() || f["file"] == file) keys.emplace_back(f["file"], f["line"], f["kind"]);
    return keys;
}

}  // namespace

TEST(LintFixture, EveryFaultIsReportedOnceAndNothingElse) {
    const Outcome run = Lint("--json " + kFixture);
    ASSERT_EQ(run.status, 1) << run.out;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    std::vector<Key> reported = Faults(doc);
    for (const Expected& e : kFixtureFaults) {
        const Key key{e.file, e.line, e.kind};
        EXPECT_EQ(std::count(reported.begin(), reported.end(), key), 1) << e.file << ":" << e.line << " " << e.kind;
    }
    // Whatever is not in the table is a false report.
    for (const Key& key : reported) {
        bool listed = false;
        for (const Expected& e : kFixtureFaults) listed |= key == Key{e.file, e.line, e.kind};
        EXPECT_TRUE(listed) << std::get<0>(key) << ":" << std::get<1>(key) << " " << std::get<2>(key);
    }
}

TEST(LintOutput, CompilerFormGameTextsSummaryAndExitStatus) {
    const Outcome run = Lint(kFixture);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Chapter1.xml:5: error: Text2: 标识符不成对 +|"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Chapter1.xml:17: warning: Text14: the line is"), std::string::npos);
    EXPECT_NE(run.out.find("17 files,"), std::string::npos);
    EXPECT_NE(run.out.find(": 37 errors, 3 warnings\n"), std::string::npos);

    // Warnings alone pass, unless asked otherwise.
    Folder folder("warnings");
    folder.Script("Chapter1.xml", {{"Text1", "一行*|-2*|"}, {"Text3", "读不到"}});
    EXPECT_EQ(Lint(folder.path()).status, 0);
    EXPECT_EQ(Lint("--werror " + folder.path()).status, 1);
    EXPECT_EQ(Lint("/nonexistent-lint-folder").status, 1);
}

// The chapters are checked by several workers whose reports are merged: the same report.
TEST(LintOutput, TheReportDoesNotDependOnTheThreads) {
    const Outcome one = Lint("--threads 1 " + kFixture);
    EXPECT_EQ(one.status, 1);
    for (const char* threads : {"2", "4", "7"}) {
        const Outcome many = Lint(std::string("--threads ") + threads + " " + kFixture);
        EXPECT_EQ(many.status, one.status) << threads;
        EXPECT_EQ(many.out, one.out) << threads;
    }
}

TEST(LintFolders, AnEarlierFolderWins) {
    Folder front("front"), back("back");
    back.Script("Chapter1.xml", {{"Text1", "Gone#|没有背景"}});
    front.Script("Chapter1.xml", {{"Text1", "A#|有背景"}});
    back.Write("SceneA.png", "");
    EXPECT_EQ(Lint(front.path() + " " + back.path()).status, 0);
    EXPECT_EQ(Lint(back.path() + " " + front.path()).status, 1);
}

// Cases of one line each: how the game would read it, and what lint must say.
TEST(LintGrammar, LinesAsTheGameReadsThem) {
    struct Case {
        const char* line;
        const char* kind;  // "" for a clean line
    } cases[] = {
        // Header items are taken in a fixed order: a stat spec before a sound item becomes the sound's name.
        {"ID_1_0_2>|1%|文字", "missing-sound"},
        {"1%|ID_1_0_2>|文字", ""},
        {"ID_1_0_2,,ID_1_0_3>|文字", "stat"},     // an empty item ends the list
        {"ID_150_0_2>|文字", "stat"},             // rows from 102 change nothing
        {"ID_101_40_1>|文字", "stat"},            // flags are 0..39
        {"ID_0_19_5>|文字", ""},
        {"M_2[A/|B]-T_4-C_t1?|文字", ""},
        {"M_2[A B]-T_4-C_t1?|文字", "action"},     // a cross-fade without "/|"
        {"M_2[A,,Gone/|B]-T_4-C_t1?|文字", ""},    // an empty name ends the list: Gone is never shown
        {"A,,Gone@|文字", ""},
        {"Gone,A@|文字", "missing-picture"},
        {"M_2[A-T_3-C_t1?|文字", "action"},        // "[" without "]"
        {"M_4-T_5-C_t0.1_r8?|文字", "action"},     // a shake without its count
        {"M_4-T_5-C_t0.1_r8_t3?|文字", ""},
        {"T|0229T|文字", ""},                      // a leap year may come
        {"T|150229T|文字", "date"},
        {"~|S_24_C_(255_0_0)文字", ""},
        {"C_(255_0)~|文字", "font"},
        {"S_20~|文字", ""},                        // the size may end the font item
        {"S_0_~|文字", "font"},
        {"'|甲'|^|1^|文字", ""},
        {"'|甲文字", "unpaired-marker"},
        {"'|甲'|文字'|", "marker-count"},          // the speaker would be "甲'|文字"
    };
    for (const Case& c : cases) {
        Folder folder("grammar");
        folder.Write("SceneA.png", "");
        folder.Write("SceneB.png", "");
        folder.Write("RoleA.png", "");
        folder.Write("Sound1.ogg", "");
        folder.Script("Chapter1.xml", {{"Text1", c.line}, {"Text2", "*|-2*|"}});
        const Outcome run = Lint("--json " + folder.path());
        const nlohmann::json doc = nlohmann::json::parse(run.out);
        std::vector<Key> faults = Faults(doc, "Chapter1.xml");
        if (*c.kind == '\0') {
            EXPECT_TRUE(faults.empty()) << c.line << "\n" << run.out;
        } else {
            EXPECT_EQ(faults.size(), 1u) << c.line << "\n" << run.out;
            EXPECT_EQ(std::count(faults.begin(), faults.end(), Key{"Chapter1.xml", 3, c.kind}), 1) << c.line << "\n" << run.out;
        }
    }
}

TEST(LintConditions, TermsAsTheGameReadsThem) {
    struct Case {
        const char* condition;
        bool fault;
    } cases[] = {
        {"ID_0_1_10", false},        {"ID_18_1_0401,ID_101_2_0", false}, {"ID_1_0_3||ID_2_0_4", false},
        {"ID_0_1", true},            {"ID_18_1_0231", true},             {"ID_50_1_1", true},
        {"ID_0_25_1", true},         {"ID_1_0_3,,ID_2_0_1", true},       {"ID_201_40_1", true},
    };
    for (const Case& c : cases) {
        Folder folder("condition");
        folder.Script("Event.xml", {{"Event1", std::string(c.condition) + "[|*|-2*|"}});
        const nlohmann::json doc = nlohmann::json::parse(Lint("--json " + folder.path()).out);
        EXPECT_EQ(!Faults(doc, "Event.xml").empty(), c.fault) << c.condition << "\n" << doc.dump(1);
    }
}
