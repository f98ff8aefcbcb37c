/*
 * Tests the durable file helpers on real temporary folders, then the power-cut layer that other
 * tests of file writers lean on. The power-cut tests share one order: put the starting files in
 * place, make a PowerCutFiles layer, do the writes through DurableFile and DurableFiles, stop the
 * layer, and then look at what a cut at a given point would leave in a scratch folder.
 */
#include "engine/durable_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/harness.h"
#include "support/power_cut.h"

namespace {

namespace fs = std::filesystem;
using engine::DurableFile;
using engine::DurableFiles;
using testing_support::FilesUnder;
using testing_support::PowerCutFiles;

TEST(DurableFileTest, ParentFolders) {
    // A trailing or doubled slash adds no level, a bare name lies in ".", and the root is its own
    // parent, so walking upwards has to stop there.
    const std::pair<std::string, std::string> cases[] = {
        {"a/b/c", "a/b"}, {"/a", "/"}, {"a", "."}, {"a/b/", "a"}, {"/a//b", "/a"}, {"/", "/"},
    };
    for (const auto& [path, parent] : cases) EXPECT_EQ(engine::ParentFolder(path), parent) << path;
}

TEST(DurableFileTest, MakeFoldersNamesEachFolderItMade) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "a");
    std::vector<std::string> made;
    ASSERT_EQ(engine::MakeFolders((dir / "a/b/c").string(), &made), 0);
    // "a" was there before and is left out; the new folders come outermost first.
    EXPECT_EQ(made, (std::vector<std::string>{(dir / "a/b").string(), (dir / "a/b/c").string()}));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    testing_support::WriteFile(dir / "file", "x");
    EXPECT_EQ(engine::MakeFolders((dir / "file/below").string()), ENOTDIR);
}

TEST(DurableFileTest, ErrorsAreTheSystemsCodes) {
    testing_support::TempDir dir;
    DurableFile file;
    EXPECT_EQ(file.Open((dir / "missing/x").string()), ENOENT);
    // The failed Open left nothing to write to, so Write reports that instead of touching some
    // other file.
    EXPECT_EQ(file.Write("x", 1), EBADF);
    ASSERT_EQ(file.Open((dir / "log").string(), DurableFiles::Mode::Append), 0);
    ASSERT_EQ(file.Write("one\n", 4), 0);
    // Opened again without a Close between: the first line must still reach the file, and Append
    // puts the second after it.
    ASSERT_EQ(file.Open((dir / "log").string(), DurableFiles::Mode::Append), 0);
    ASSERT_EQ(file.Write("two\n", 4), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(testing_support::ReadFile(dir / "log"), "one\ntwo\n");
    EXPECT_EQ(DurableFiles::Current().Rename((dir / "none").string(), (dir / "other").string()), ENOENT);
}

// Ways of replacing "file" (holding "old") by "new", right and wrong: the power-cut layer must
// tell them apart, or it could not catch a writer that lost a sync.
struct Protocol {
    const char* name;
    // True when a cut during the run leaves "old" or "new" whole, and a cut after it leaves "new".
    bool sound;
    std::function<void(const std::string& file)> run;
};

// The handle goes out of scope on return, before the caller renames the part. A failed ASSERT here
// leaves this helper, not the test that called it.
void WritePart(const std::string& part, bool sync) {
    DurableFile f;
    ASSERT_EQ(f.Open(part), 0);
    ASSERT_EQ(f.Write("new", 3), 0);
    if (sync) {
        ASSERT_EQ(f.Sync(), 0);
    }
}

TEST(PowerCutTest, TellsASoundReplacementFromOnesThatLoseASync) {
    // Asked for at each call, not once here, because the protocols run after the loop below has
    // made its layer.
    auto files = []() -> DurableFiles& { return DurableFiles::Current(); };
    const Protocol protocols[] = {
        {"sync, rename, sync folder", true,
         [&](const std::string& file) {
             // Synced first, the data is on the disk before any name leads to it; the folder's
             // sync then makes the rename itself last.
             WritePart(file + ".part", true);
             files().Rename(file + ".part", file);
             files().SyncFolder(engine::ParentFolder(file));
         }},
        {"no sync before the rename", false,
         [&](const std::string& file) {
             // The new name may reach the disk before the data does, so a cut can leave "file"
             // without its contents.
             WritePart(file + ".part", false);
             files().Rename(file + ".part", file);
             files().SyncFolder(engine::ParentFolder(file));
         }},
        {"sync after the rename", false,
         [&](const std::string& file) {
             DurableFile f;
             f.Open(file + ".part");
             f.Write("new", 3);
             files().Rename(file + ".part", file);
             // Too late: a cut between the rename and this sync finds the new name with unsynced
             // data.
             f.Sync();
             files().SyncFolder(engine::ParentFolder(file));
         }},
        {"no sync of the folder", false,
         [&](const std::string& file) {
             // The file is whole after any cut, but the rename may still be lost once the run has
             // finished, and then "old" is refused.
             WritePart(file + ".part", true);
             files().Rename(file + ".part", file);
         }},
        {"written in place", false,
         [&](const std::string& file) {
             DurableFile f;
             // Works on the file itself, so between this and the sync there is no whole copy to
             // fall back on.
             f.Open(file);
             f.Write("new", 3);
             f.Sync();
         }},
    };
    for (const Protocol& p : protocols) {
        testing_support::TempDir dir, scratch;
        fs::create_directories(dir / "data");
        // Written before the layer exists, so "old" is the starting state and not one of the steps
        // that a cut can undo.
        testing_support::WriteFile(dir / "data/file", "old");
        PowerCutFiles layer(dir / "data");
        p.run((dir / "data/file").string());
        layer.Stop();
        // An empty string accepts what a cut left; other text is the reason for refusing it.
        auto refused = testing_support::RefusedCuts(layer, scratch.path(), [](const fs::path& folder, bool finished) {
            std::string got = testing_support::ReadFile(folder / "file");
            if (got == "new" || (got == "old" && !finished)) return std::string();
            return "file holds \"" + got + "\"";
        });
        EXPECT_EQ(refused.empty(), p.sound) << p.name << (refused.empty() ? "" : ": " + refused.front());
    }
}

TEST(PowerCutTest, ANewFolderKeepsItsFilesOnlyOnceItsParentIsSynced) {
    testing_support::TempDir dir, scratch;
    PowerCutFiles layer(dir.path());
    ASSERT_EQ(engine::MakeFolders((dir / "a/b").string()), 0);
    {
        DurableFile f;
        ASSERT_EQ(f.Open((dir / "a/b/x").string()), 0);
        ASSERT_EQ(f.Write("x", 1), 0);
        ASSERT_EQ(f.Sync(), 0);
    }
    // Goes from the deepest folder up to the root (""), so the last point of the run is the root's
    // sync, which the cuts below leave out or keep.
    for (const char* folder : {"a/b", "a", ""}) ASSERT_EQ(DurableFiles::Current().SyncFolder((dir / folder).string()), 0);
    layer.Stop();
    using Files = std::map<std::string, std::string>;
    const std::pair<std::size_t, Files> cuts[] = {
        {layer.points() - 1, Files{}},  // the root's sync is missing: a/ may be lost with all below
        {layer.points(), Files{{"a/b/x", "x"}}},
    };
    for (const auto& [point, files] : cuts) {
        layer.LeaveAfterCut(point, testing_support::PowerCut::DropUnsynced, scratch.path());
        EXPECT_EQ(FilesUnder(scratch.path()), files) << layer.Describe(point);
    }
    // The same cut, but with names kept ahead of data: x's bytes were synced, so it comes back
    // whole even without the root's sync.
    layer.LeaveAfterCut(layer.points() - 1, testing_support::PowerCut::NamesBeforeData, scratch.path());
    EXPECT_EQ(FilesUnder(scratch.path()), (Files{{"a/b/x", "x"}}));
}

}  // namespace
