/*
 * Checks how resource names become files and how files are written, using a small tree of real
 * files under the test's root. SetUp lists two search folders, first and second, and leaves a
 * third, outside, unlisted so that tests can try to reach it. Read tests pass a name to
 * fullPathFor or readResource and then often look at the log buffer, because the number of lines
 * logged is part of the contract. Write tests go through writableFile, prepareToWrite and
 * writeFileAtomic and then look at the disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "FileUtils.h"
#include "Log.h"
#include "WidgetTestEnv.h"

namespace {

using engine::FileUtils;
using wt::logLinesWith;

class FileUtilsTest : public wt::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // shared.txt exists in both folders with different text, so the text read back shows which
        // folder answered.
        writeFile("first/shared.txt", "from first");
        writeFile("second/shared.txt", "from second");
        writeFile("second/only-second.txt", "second only");
        writeFile("second/fonts/deep.ttf", "font");
        writeFile("outside/secret.txt", "secret");
        // The FileUtils instance is shared, so the paths are set for each test instead of relying
        // on what an earlier one left.
        FileUtils::get().setSearchPaths({path("first"), path("second")});
    }
    FileUtils& files() { return FileUtils::get(); }
};

TEST_F(FileUtilsTest, EarlierSearchPathsWin) {
    // Folders are tried in list order: both hold shared.txt and the first one listed answers,
    // while only-second.txt falls through to the second.
    EXPECT_EQ(files().fullPathFor("shared.txt"), path("first") + "/shared.txt");
    EXPECT_EQ(files().fullPathFor("only-second.txt"), path("second") + "/only-second.txt");
    EXPECT_EQ(files().fullPathFor("fonts/deep.ttf"), path("second") + "/fonts/deep.ttf");
    EXPECT_EQ(files().fullPathFor("nowhere.txt"), "");
    EXPECT_TRUE(engine::logbuf::lines().empty()) << "a plain miss is not an error";

    std::string text;
    ASSERT_TRUE(files().readResource("shared.txt", text));
    EXPECT_EQ(text, "from first");

    // secret.txt becomes a resource once its folder is listed: what counts is the folder list, not
    // where the file lies.
    files().addSearchPath(path("outside"));
    EXPECT_TRUE(files().exists("secret.txt"));
}

TEST_F(FileUtilsTest, NamesLeadingOutOfTheFoldersAreRefusedAndLogged) {
    // Both links sit inside a search folder and have plain names, so a check of the name's text
    // alone would let them through. The place they resolve to has to be checked as well.
    ASSERT_EQ(::symlink(path("outside/secret.txt").c_str(), path("first/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(path("outside").c_str(), path("first/linkdir").c_str()), 0);
    // sub has to exist, or "sub/.." and "sub/../../outside/secret.txt" could fail merely because
    // nothing is there.
    writeFile("first/sub/x", "x");
    const char* refused[] = {"../outside/secret.txt", "/etc/passwd", "sub/../../outside/secret.txt",
                             "", "link.txt", "linkdir/secret.txt", "sub/.."};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the count of one belongs to this name alone.
        engine::logbuf::clear();
        EXPECT_EQ(files().fullPathFor(name), "");
        EXPECT_EQ(engine::logbuf::lines().size(), 1u);
        // Preset so that a refused read can be seen to leave the caller's string as it was.
        std::string text = "untouched";
        // fullPathFor has just logged its own line, so the buffer is emptied before counting what
        // readResource logs.
        engine::logbuf::clear();
        EXPECT_FALSE(files().readResource(name, text));
        EXPECT_EQ(text, "untouched");
        EXPECT_EQ(engine::logbuf::lines().size(), 1u) << "readResource logs once, not twice";
    }
}

TEST_F(FileUtilsTest, LinksThatStayInsideAreServed) {
    writeFile("first/sub/inner.txt", "inner");
    // A relative link target is resolved from the folder that holds the link, so alias.txt leads
    // to first/shared.txt.
    ASSERT_EQ(::symlink("shared.txt", path("first/alias.txt").c_str()), 0);
    ASSERT_EQ(::symlink("sub", path("first/sublink").c_str()), 0);
    // A search folder that is itself a link: what lies in its target lies in it.
    ASSERT_EQ(::symlink(path("second").c_str(), path("linked").c_str()), 0);
    // Replaces the list from SetUp. second is now reachable only through the link, so finding
    // only-second.txt proves that the search folder itself is resolved before the inside check.
    files().setSearchPaths({path("first"), path("linked")});
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"alias.txt", "from first"},
                          {"sublink/inner.txt", "inner"},
                          {"only-second.txt", "second only"},
                          {"fonts/deep.ttf", "font"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(files().fullPathFor(c.name), "");
        std::string text;
        EXPECT_TRUE(files().readResource(c.name, text));
        EXPECT_EQ(text, c.text);
    }
    EXPECT_TRUE(engine::logbuf::lines().empty());
}

TEST_F(FileUtilsTest, SafeRelativeNames) {
    struct Case { const char* name; bool safe; };
    // The name is judged by its parts between slashes: "a..b" has two dots but no parent step,
    // while "a/../b" is refused even though it would end up inside.
    const Case cases[] = {{"a.txt", true},   {"fonts/x.ttf", true}, {"./a", true},
                          {"a..b", true},    {"..", false},         {"../a", false},
                          {"a/../b", false}, {"a/..", false},       {"/a", false},
                          {"", false}};
    for (const Case& c : cases) EXPECT_EQ(FileUtils::isSafeRelativeName(c.name), c.safe) << c.name;
}

TEST_F(FileUtilsTest, MissingResourceIsOneLogLine) {
    std::string text;
    // A plain miss is silent in fullPathFor but logged by readResource, whose caller wanted the
    // content.
    EXPECT_FALSE(files().readResource("nowhere.txt", text));
    EXPECT_EQ(logLinesWith("nowhere.txt"), 1u);
    EXPECT_EQ(engine::logbuf::lines().size(), 1u);
}

TEST_F(FileUtilsTest, WritableFolderTakesOnlyPlainNames) {
    EXPECT_EQ(files().writableFile("save.bin"), "") << "no writable folder yet";
    // The trailing slash must not be doubled: "data/" and "save.bin" give "data/save.bin".
    files().setWritablePath(path("data") + "/");
    EXPECT_EQ(files().writableFile("save.bin"), path("data") + "/save.bin");
    // Only a single path part is accepted. Anything else gives the empty string, the same answer
    // as when no writable folder is set.
    for (const char* name : {"a/b", "..", ".", "", "/abs"})
        EXPECT_EQ(files().writableFile(name), "") << name;
}

TEST_F(FileUtilsTest, TheWritableFolderIsMadeByTheFirstWriteIntoIt) {
    files().setWritablePath(path("data/nested/deeper"));
    EXPECT_FALSE(wt::fs::exists(path("data"))) << "naming the folder makes nothing";
    // For a path outside the writable folder prepareToWrite returns true without making the
    // missing parent, so true does not promise that the folder exists.
    EXPECT_TRUE(files().prepareToWrite(path("elsewhere/x.sav"))) << "not ours to make";
    EXPECT_FALSE(wt::fs::exists(path("elsewhere")));
    const std::string data = "saved";
    EXPECT_FALSE(FileUtils::writeFileAtomic(path("data/nested/deeper/sub/x.sav"), data.data(), data.size()))
        << "only the folder itself is made, not folders below it";
    // The refused write must not leave the upper levels half made.
    EXPECT_FALSE(wt::fs::exists(path("data")));

    // A file directly in the writable folder brings all three missing levels into being: data,
    // nested and deeper.
    ASSERT_TRUE(FileUtils::writeFileAtomic(files().writableFile("save.bin"), data.data(), data.size()));
    EXPECT_EQ(readBack(path("data/nested/deeper/save.bin")), "saved");

    // A regular file sits where a folder is needed, so making the folder fails for every user,
    // root included.
    writeFile("blocked", "a file where the folder would go");
    files().setWritablePath(path("blocked/data"));
    engine::logbuf::clear();
    EXPECT_FALSE(files().prepareToWrite(files().writableFile("save.bin")));
    EXPECT_EQ(logLinesWith("cannot create writable folder " + path("blocked/data")), 1u);
}

TEST_F(FileUtilsTest, AFolderProblemNamesThePartInTheWay) {
    writeFile("file", "x");
    wt::fs::create_directories(path("dir"));
    struct Case { std::string dir, problem; };
    // An empty answer means the folder exists or nothing stands in the way of making it. Otherwise
    // the nearest existing part is named: for "file/sub" the message speaks of "file", since that
    // is what blocks it.
    const Case cases[] = {
        {path("dir"), ""},
        {path("dir/new/deeper"), ""},
        {path("dir/"), ""},
        {path("file"), path("file") + " is not a folder"},
        {path("file/sub"), path("file") + " is not a folder"},
        {"", "no folder named"},
        {"relative-and-new", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtils::folderProblem(c.dir), c.problem) << c.dir;
    // Asking about dir/new/deeper must not create any of it.
    EXPECT_FALSE(wt::fs::exists(path("dir/new")));
    // Root passes permission checks, so this case can only be seen as another user.
    if (::geteuid() != 0) {
        // Read and execute without write: dir can be entered and looked through, but nothing can
        // be made in it.
        wt::fs::permissions(path("dir"), wt::fs::perms::owner_read | wt::fs::perms::owner_exec);
        EXPECT_EQ(FileUtils::folderProblem(path("dir/new")), path("dir") + ": Permission denied");
        wt::fs::permissions(path("dir"), wt::fs::perms::owner_all);
    }
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFile) {
    const std::string target = path("data.sav");
    // The old content is longer than the new, so an overwrite in place without truncation would
    // show as a tail after "new".
    writeFile("data.sav", "old content that is longer");
    const std::string fresh = "new";
    ASSERT_TRUE(FileUtils::writeFileAtomic(target, fresh.data(), fresh.size()));
    EXPECT_EQ(readBack(target), "new");
    // A null pointer is accepted when the size is zero, and the result is an empty file, not a
    // missing one.
    ASSERT_TRUE(FileUtils::writeFileAtomic(path("empty.sav"), nullptr, 0));
    EXPECT_TRUE(FileUtils::fileExists(path("empty.sav")));
    EXPECT_EQ(readBack(path("empty.sav")), "");
    // Nothing but the two files is left behind.
    size_t entries = 0;
    // The iterator does not descend, so the files SetUp put into subfolders are not counted.
    // data.sav and empty.sav make two; a leftover temporary would make three.
    for (const auto& e : wt::fs::directory_iterator(root_))
        if (e.is_regular_file()) ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST_F(FileUtilsTest, FailedAtomicWriteLeavesTheOldFile) {
    const std::string data = "half-written";
    // The target is a folder: the rename cannot happen.
    wt::fs::create_directories(path("slot.sav"));
    EXPECT_FALSE(FileUtils::writeFileAtomic(path("slot.sav"), data.data(), data.size()));
    EXPECT_TRUE(wt::fs::is_directory(path("slot.sav")));
    // The temporary is the target's name plus ".tmp-" and the process id, and it must be removed
    // when the rename fails.
    EXPECT_FALSE(FileUtils::fileExists(path("slot.sav.tmp-" + std::to_string(::getpid()))));

    // The temporary cannot be made: the old file stays as it was.
    writeFile("quick.sav", "old");
    // A folder already holding the temporary's name keeps it from being opened as a file. This
    // depends on the exact naming scheme, so a change to the scheme must be made here too.
    wt::fs::create_directories(path("quick.sav.tmp-" + std::to_string(::getpid())));
    EXPECT_FALSE(FileUtils::writeFileAtomic(path("quick.sav"), data.data(), data.size()));
    EXPECT_EQ(readBack(path("quick.sav")), "old");

    // The folder does not exist.
    EXPECT_FALSE(FileUtils::writeFileAtomic(path("no/such/dir/x.sav"), data.data(), data.size()));
    // One line for each of the three failures above.
    EXPECT_EQ(wt::logLinesWith("cannot write"), 3u);
}

TEST_F(FileUtilsTest, UnwritableFolderLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    writeFile("locked/settings.dat", "old");
    // Without write permission on the folder no temporary can be made beside the target. Read and
    // execute stay, so the old file can still be read back.
    wt::fs::permissions(path("locked"), wt::fs::perms::owner_read | wt::fs::perms::owner_exec);
    const std::string data = "new";
    EXPECT_FALSE(FileUtils::writeFileAtomic(path("locked/settings.dat"), data.data(), data.size()));
    EXPECT_EQ(readBack(path("locked/settings.dat")), "old");
}

TEST_F(FileUtilsTest, ReadFileOnPlainPaths) {
    std::string out = "kept";
    EXPECT_FALSE(FileUtils::readFile(path("missing"), out));
    EXPECT_FALSE(FileUtils::readFile(root_.string(), out)) << "a folder is not a file";
    // Neither the missing file nor the folder may touch the output string.
    EXPECT_EQ(out, "kept");
    // The length is given because of the zero byte: without it the string would end after "a".
    std::string binary("a\0b\xff", 4);
    writeFile("bin", binary);
    ASSERT_TRUE(FileUtils::readFile(path("bin"), out));
    EXPECT_EQ(out, binary);
}

}  // namespace
