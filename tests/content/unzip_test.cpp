/*
 * Checks how a zip package is unpacked into a folder and how a single file is replaced, using real
 * archives and real files. Most tests build an archive with WriteZip, run UnzipArchive over it and
 * then compare the folder and the log lines with what is expected. The order of writing carries
 * the main guarantee: the manifest comes last and so vouches for everything before it. The
 * power-cut tests record the writes of one run and judge the folder that each cut would leave.
 * Other tests feed packages that break a limit, a listed digest or the free space of a small disk.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "content/atomic_file.h"
#include "content/unzip.h"
#include "engine/bundle.h"
#include "helpers/digest.h"
#include "helpers/safe_path.h"
#include "support/harness.h"
#include "support/power_cut.h"
#include "support/small_mount.h"
#include "support/zip_writer.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;

namespace {

// Writes a real zip archive; a name ending in "/" becomes a directory entry.
void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE drops an archive already at this path, so the tests that loop over cases can
    // reuse one file name.
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        if (!name.empty() && name.back() == '/') {
            ASSERT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The 0 leaves the buffer with the caller, and libzip reads it only at zip_close. The data
        // must stay alive until then, which holds because the loop refers to the caller's entries
        // and copies none of them.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << name;
    }
    // The archive is written here and not by the calls above, so a failure to write shows up only
    // in this result.
    ASSERT_EQ(zip_close(z), 0);
}

class UnzipTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    testing_support::TempDir dir;
    fs::path archive = dir / "Res.zip";
    // The closing slash is needed because entry names are appended directly, as the expected log
    // lines with out + "a/b/c.ab" show.
    std::string out = (dir / "out").string() + "/";
};

TEST_F(UnzipTest, NestedDirectoryAndOverwrittenEntriesLandUnderTheFolder) {
    // The archive has no entries for "a/" and "a/b/", so the folders above c.ab must be made from
    // its name alone.
    WriteZip(archive, {{"a/b/c.ab", "bundle"}, {"x/", ""}, {"versionfile", "a/b/c.ab|1\n"}});
    // The old file is longer than the new one, so writing over it without cutting it off would
    // leave a tail of old text.
    testing_support::WriteFile(fs::path(out) / "versionfile", "old text that is longer than the new");
    std::vector<std::size_t> shown;
    ASSERT_TRUE(content::UnzipArchive(archive.string(), out, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 3u);
        shown.push_back(done);
    }));
    EXPECT_EQ(ReadFile(fs::path(out) / "a/b/c.ab"), "bundle");
    EXPECT_TRUE(fs::is_directory(fs::path(out) / "a/b"));
    EXPECT_TRUE(fs::is_directory(fs::path(out) / "x"));
    EXPECT_TRUE(fs::is_empty(fs::path(out) / "x"));
    EXPECT_EQ(ReadFile(fs::path(out) / "versionfile"), "a/b/c.ab|1\n");
    EXPECT_FALSE(fs::exists(fs::path(out) / "versionfile.part"));
    // Progress is reported with the number of entries already finished, so three entries give 0, 1
    // and 2, and a call with 3 never comes. The directory entry counts like a file.
    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(h.log().Contains("filePathName1:" + out + "a/b/c.ab"));
    EXPECT_TRUE(h.log().Contains("filePathName3:" + out + "a/b/c.ab"));
    EXPECT_TRUE(h.log().Contains("filePathName2:" + out + "x/"));
    EXPECT_TRUE(h.log().Contains(out + ":entry.Name:x/"));
}

TEST_F(UnzipTest, EntriesLeavingTheFolderAreSkippedWithAnErrorLine) {
    // The third name first goes down and then up twice, so it ends beside the folder just like
    // "../up"; looking only at the start of a name would miss it.
    WriteZip(archive, {{"/abs", "absolute"}, {"../up", "climb"}, {"a/../../up2", "climb"}, {"ok.ab", "fine"}});
    // A skipped entry does not fail the package: the result is true and the entry after the bad
    // ones is still written.
    ASSERT_TRUE(content::UnzipArchive(archive.string(), out, nullptr));
    EXPECT_EQ(ReadFile(fs::path(out) / "ok.ab"), "fine");
    EXPECT_FALSE(fs::exists("/abs"));
    EXPECT_FALSE(fs::exists(dir / "up"));
    EXPECT_FALSE(fs::exists(dir / "up2"));
    for (const char* name : {"/abs", "../up", "a/../../up2"})
        EXPECT_TRUE(h.log().Contains(std::string("unzip: skipped an entry that leaves the folder: ") + name)) << name;
}

// The manifest comes last, the version file just before it, whatever the archive's order.
TEST_F(UnzipTest, TheManifestIsUnpackedLastAndTheVersionFileJustBefore) {
    using Names = std::vector<std::string>;
    // Each pair holds the order in the archive and the order expected on disk. The other entries
    // keep their archive order among themselves, and without a version file only the manifest
    // moves.
    const std::pair<Names, Names> cases[] = {
        {{"Win", "a.ab", "b.ab"}, {"a.ab", "b.ab", "Win"}},
        {{"Win", "versionfile", "a.ab"}, {"a.ab", "versionfile", "Win"}},
        {{"versionfile", "a.ab", "Win", "b.ab"}, {"a.ab", "b.ab", "versionfile", "Win"}},
    };
    for (const auto& [inArchive, unpacked] : cases) {
        std::vector<std::pair<std::string, std::string>> entries;
        // The version file stays empty, so it lists no digests and none of the entries can be
        // dropped for a mismatch.
        for (const std::string& name : inArchive) entries.emplace_back(name, name == "versionfile" ? "" : name);
        WriteZip(archive, entries);
        h.log().Clear();
        ASSERT_TRUE(content::UnzipArchive(archive.string(), out, nullptr,
                                          {.manifestEntry = "Win", .versionEntry = "versionfile", .limits = {}}));
        Names order;
        // The order is read from the log lines of the files written. These entries have no folder
        // in their names, so the text after the last slash is the whole name.
        for (const std::string& line : h.log().Texts())
            if (line.rfind("filePathName3:", 0) == 0) order.push_back(line.substr(line.rfind('/') + 1));
        EXPECT_EQ(order, unpacked) << inArchive.front();
    }
}

// A power cut at any point of a first-run unpacking leaves either no manifest (the next start
// unpacks again, and that heals it) or the manifest with everything it vouches for.
TEST_F(UnzipTest, APowerCutAtAnyPointLeavesNoManifestOrAWholeInstallation) {
    engine::AssetBundleManifest manifest;
    manifest.Add("x.ab", std::string(32, 'a'), {});
    manifest.Add("a/b/c.ab", std::string(32, 'b'), {});
    auto manifestBytes = testing_support::MakeZip({{"AssetBundleManifest.json", manifest.ToJson()}});
    const std::string c = "bundle c", x = "bundle x";
    // Real digests are needed, because entries the version file lists are kept only if their MD5
    // matches.
    const std::string versions = "a/b/c.ab|" + helpers::HexDigest(helpers::DigestKind::MD5, c.data(), c.size()) +
                                 "\nx.ab|" + helpers::HexDigest(helpers::DigestKind::MD5, x.data(), x.size()) + "\n";
    const std::map<std::string, std::string> whole = {
        {"res/Win", std::string(manifestBytes.begin(), manifestBytes.end())},
        {"res/a/b/c.ab", c},
        {"res/x.ab", x},
        {"res/versionfile", versions},
    };
    // The manifest stands first in the archive, the worst order for this guarantee; if entries
    // were written as they come, many cuts would leave a manifest without its files.
    WriteZip(archive, {{"Win", whole.at("res/Win")}, {"a/b/c.ab", c}, {"versionfile", versions}, {"x.ab", x}});
    const content::PackageRules rules{.manifestEntry = "Win", .versionEntry = "versionfile", .limits = {}};
    fs::create_directories(dir / "data");
    // The folder has to exist before the layer is set over it, and the unpacking has to happen
    // inside it for its writes to be recorded.
    testing_support::PowerCutFiles layer(dir / "data");
    ASSERT_TRUE(content::UnzipArchive(archive.string(), (dir / "data/res/").string(), nullptr, rules));
    layer.Stop();
    // The uncut run is checked first, since every cut is then measured against this same set of
    // files.
    ASSERT_EQ(testing_support::FilesUnder(dir / "data"), whole);

    testing_support::TempDir scratch;
    // Answers an empty string for an acceptable folder and the reason otherwise. The return type
    // is deduced, so each return has to yield a std::string, hence the explicit conversions of the
    // literals.
    auto refused = testing_support::RefusedCuts(layer, scratch.path(), [&](const fs::path& folder, bool finished) {
        auto files = testing_support::FilesUnder(folder);
        if (files.count("res/Win")) {
            for (const auto& [name, bytes] : whole)
                if (!files.count(name) || files.at(name) != bytes) return "the manifest is there, " + name + " is not whole";
            return std::string();
        }
        // A missing manifest is acceptable only while the unpacking was under way; once it has
        // finished, the manifest must have survived the cut.
        if (finished) return std::string("the manifest is missing after the unpacking");
        // Unpacks again over whatever the cut left, as the next start would. Half-written files
        // from the first attempt must not survive this.
        if (!content::UnzipArchive(archive.string(), (folder / "res/").string(), nullptr, rules))
            return std::string("the next unpacking failed");
        files = testing_support::FilesUnder(folder);
        for (const auto& [name, bytes] : whole)
            if (!files.count(name) || files.at(name) != bytes) return "after the next unpacking " + name + " is not whole";
        return std::string();
    });
    // Guards against an empty success: if hardly any writes had been recorded, no refused cuts
    // would prove nothing.
    EXPECT_GT(layer.points(), 10u);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(refused.empty()) << refused.size() << " cuts refused, the first: " << refused.front();
}

TEST_F(UnzipTest, BadArchivesFailWithTheUnzipErrorLineAndKeepWhatWasThere) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not a zip", "this is not a zip archive"},
        {"empty file", ""},
    };
    testing_support::WriteFile(fs::path(out) / "keep.ab", "kept");
    for (const auto& [what, bytes] : cases) {
        // Without clearing, the error line of the first case would also satisfy the second.
        h.log().Clear();
        testing_support::WriteFile(archive, bytes);
        EXPECT_FALSE(content::UnzipArchive(archive.string(), out, nullptr)) << what;
        EXPECT_TRUE(h.log().ContainsPrefix("[ZipUtility.UnzipFile]: ")) << what;
        EXPECT_EQ(ReadFile(fs::path(out) / "keep.ab"), "kept") << what;
    }
}

TEST_F(UnzipTest, ACorruptEntryStopsWithoutAHalfWrittenFile) {
    std::string big(200000, '\0');
    // A mixed byte pattern compresses far less than zeros would, so this entry fills most of the
    // archive and the middle of the file lies within its data.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteZip(archive, {{"first.ab", "one"}, {"big.ab", big}});
    std::string bytes = ReadFile(archive);
    // Damage the middle of the second entry's data; the directory at the end stays readable.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    testing_support::WriteFile(archive, bytes);
    testing_support::WriteFile(fs::path(out) / "big.ab", "previous");
    // The error appears only while inflating the second entry, so first.ab has been written by
    // then and stays, while big.ab ends up neither as its old text nor as half of the new one.
    EXPECT_FALSE(content::UnzipArchive(archive.string(), out, nullptr));
    EXPECT_TRUE(h.log().ContainsPrefix("[ZipUtility.UnzipFile]: "));
    EXPECT_EQ(ReadFile(fs::path(out) / "first.ab"), "one");
    // Written in place and removed: the package's manifest never came, so the next start
    // unpacks again whatever stands here.
    EXPECT_FALSE(fs::exists(fs::path(out) / "big.ab"));
}

// Entries the package's own version file lists are kept only with the listed digest; the
// version file is unpacked with the lines of the entries kept, so the next check fetches the
// rest. A symbolic link is never made.
TEST_F(UnzipTest, EntriesAreCheckedAgainstThePackagesVersionFile) {
    const std::string good = "good bundle", bad = "damaged bundle";
    const std::string goodMd5 = helpers::HexDigest(helpers::DigestKind::MD5, good.data(), good.size());
    // b.ab is listed with the digest of other content, and missing.ab is not in the archive at
    // all. Two lines end in CR LF; if the CR stayed part of the digest, even a.ab would not match.
    const std::string versions = "a.ab|" + goodMd5 + "\r\nb.ab|" + goodMd5 + "\r\nmissing.ab|" + goodMd5 + "\n";
    WriteZip(archive, {{"versionfile", versions}, {"a.ab", good}, {"b.ab", bad}, {"free.txt", "unlisted"},
                       {"link", "/etc/passwd"}});
    {
        int error = 0;
        zip_t* z = zip_open(archive.c_str(), 0, &error);
        ASSERT_NE(z, nullptr);
        zip_int64_t link = zip_name_locate(z, "link", 0);
        ASSERT_GE(link, 0);
        // Unix file modes sit in the upper 16 bits of the external attributes. S_IFLNK there makes
        // this entry a symbolic link, with its data, written above as plain text, as the target.
        ASSERT_EQ(zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(link), 0, ZIP_OPSYS_UNIX,
                                                   static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                  0);
        ASSERT_EQ(zip_close(z), 0);
    }
    testing_support::WriteFile(fs::path(out) / "b.ab", "earlier");
    ASSERT_TRUE(content::UnzipArchive(archive.string(), out, nullptr,
                                      {.manifestEntry = "Win", .versionEntry = "versionfile", .limits = {}}));
    EXPECT_EQ(ReadFile(fs::path(out) / "a.ab"), good);
    // The earlier b.ab is gone too, so the mismatch leaves no file at all under that name.
    EXPECT_FALSE(fs::exists(fs::path(out) / "b.ab"));
    // An entry the version file does not list has no digest to meet and is kept as it is.
    EXPECT_EQ(ReadFile(fs::path(out) / "free.txt"), "unlisted");
    // Only the line of the entry kept remains. With b.ab and missing.ab gone from the list, a
    // later check sees them as absent and can fetch them.
    EXPECT_EQ(ReadFile(fs::path(out) / "versionfile"), "a.ab|" + goodMd5 + "\n");
    // symlink_status looks at the link itself; a plain exists() would follow it and judge the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(out) / "link")));
    EXPECT_TRUE(h.log().Contains("unzip: skipped a symbolic link: link"));
    EXPECT_TRUE(h.log().ContainsPrefix("unzip: b.ab has the MD5 "));
}

// Sizes are bounded by the bytes really inflated and by what the archive declares; a package
// that passes a limit stops with the unzip error line, and what follows it is never written.
TEST_F(UnzipTest, PackagesPastALimitStopWithTheUnzipErrorLine) {
    // Zeros shrink to far less than a 200th of their size, which trips the ratio limit. The noise
    // below hardly shrinks, so the other cases reach their own limit and not this one.
    const std::string zeros(4 << 20, '\0');
    std::string noise(64 << 10, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 11);
    struct Case {
        const char* what;
        content::UnpackLimits limits;
        std::string big;
        const char* line;
    };
    // Each of the four changes one field and leaves the rest at their defaults, so a case can be
    // stopped by its own limit.
    content::UnpackLimits entryCap, totalCap, ratioCap, spaceCap;
    entryCap.maxEntryBytes = 32 << 10;
    // 96 KiB is above one noise block of 64 KiB and below the 128 KiB that the case puts into its
    // entry, so the sum is too large.
    totalCap.maxTotalBytes = 96 << 10;
    ratioCap.ratioFloorBytes = 1 << 20;
    // A margin of 2^62 bytes is more than a disk has free, so the disk-full path runs without
    // filling a disk.
    spaceCap.freeSpaceMargin = 1ull << 62;
    const std::vector<Case> cases = {
        {"entry", entryCap, noise, "declares 65536 bytes, more than the limit of 32768"},
        {"total", totalCap, noise + noise, "the package declares"},
        {"ratio", ratioCap, zeros, "inflates more than 200 times its compressed size"},
        {"space", spaceCap, noise, "the disk is full: unpacking into"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.log().Clear();
        // Removes what the previous case left, so the checks for missing files speak about this
        // case alone.
        fs::remove_all(out);
        WriteZip(archive, {{"big.ab", c.big}, {"after.ab", "after"}});
        content::PackageRules rules;
        rules.limits = c.limits;
        EXPECT_FALSE(content::UnzipArchive(archive.string(), out, nullptr, rules));
        bool found = false;
        // Prefix and case text must stand in the same line, so an unzip error with another cause
        // does not count.
        for (const std::string& line : h.log().Texts())
            found |= line.starts_with("[ZipUtility.UnzipFile]: ") && line.find(c.line) != std::string::npos;
        EXPECT_TRUE(found);
        // after.ab follows the offending entry and is harmless itself, so its absence shows that
        // the whole unpacking stopped and did not just skip big.ab.
        EXPECT_FALSE(fs::exists(fs::path(out) / "after.ab"));
        EXPECT_FALSE(fs::exists(fs::path(out) / "big.ab"));
    }
}

TEST(SafeNameTest, NamesThatWouldLeaveTheFolder) {
    // Two dots inside a name, as in "a..b.ab", are allowed; as a path step they are refused, even
    // in "a/..", which would only lead back to the folder. The explicit length 3 matters in the
    // last case: without it the string would end at the zero byte and be the harmless name "a".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"json/gameresources.ab", true}, {"luabundle.ab", true}, {"x/", true}, {"a/./b.ab", true},
        {"a..b.ab", true},  {"", false}, {"/etc/passwd", false}, {"../up", false}, {"a/../../b", false},
        {"a/..", false}, {"..", false}, {"a\\..\\b", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [name, inside] : cases) EXPECT_EQ(helpers::StaysInsideFolder(name), inside) << name;
}

class AtomicFileTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    fs::path target = dir / "versionfile";
    testing_support::WriteFile(target, "a much longer old content line\n");
    std::string error;
    ASSERT_TRUE(content::ReplaceFileAtomically(target.string(), "new\n", 4, error)) << error;
    EXPECT_EQ(ReadFile(target), "new\n");
    // One directory entry is the target itself; a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, AFailedReplacementKeepsTheOldFile) {
    // The target is a non-empty folder: the rename fails after the bytes were written beside.
    fs::path target = dir / "Win";
    testing_support::WriteFile(target / "inside", "x");
    std::string error;
    EXPECT_FALSE(content::ReplaceFileAtomically(target.string(), "new", 3, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(target));
    // The temporary file had been written when the rename failed, so the failure path has to
    // remove it.
    EXPECT_FALSE(fs::exists(content::AtomicFileWriter::TemporaryNameFor(target.string())));
    // A folder that does not exist cannot take the file beside.
    EXPECT_FALSE(content::ReplaceFileAtomically((dir / "missing/file").string(), "x", 1, error));
}

TEST_F(AtomicFileTest, APowerCutAtAnyPointLeavesTheOldFileOrTheNewOne) {
    fs::path target = dir / "versionfile";
    testing_support::WriteFile(target, "old\n");
    testing_support::PowerCutFiles layer(dir.path());
    std::string error;
    ASSERT_TRUE(content::ReplaceFileAtomically(target.string(), "new\n", 4, error)) << error;
    layer.Stop();
    testing_support::TempDir scratch;
    auto refused = testing_support::RefusedCuts(layer, scratch.path(), [](const fs::path& folder, bool finished) {
        auto files = testing_support::FilesUnder(folder);
        auto it = files.find("versionfile");
        std::string got = it == files.end() ? "(missing)" : it->second;
        // The old text is accepted only for a cut before the replacement returned. After that only
        // the new text will do, and a missing, empty or mixed file is refused at any point.
        if (got == "new\n" || (got == "old\n" && !finished)) return std::string();
        return "the file holds " + got;
    });
    EXPECT_TRUE(refused.empty()) << refused.front();
}

TEST_F(AtomicFileTest, AnUncommittedWriterLeavesTheTargetAlone) {
    fs::path target = dir / "Win";
    testing_support::WriteFile(target, "old");
    {
        // The inner scope ends the writer's life without a commit, and its destructor has to drop
        // the temporary file and leave the target untouched.
        content::AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target.string()));
        ASSERT_TRUE(writer.Write("half", 4));
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_FALSE(fs::exists(content::AtomicFileWriter::TemporaryNameFor(target.string())));
}

}  // namespace

namespace {

// Free space on a small disk: a fresh unpacking needs its entries and its largest entry free; a
// second one over the same files (a retry) only its largest entry; a package that does not fit
// is refused with the disk-full line before anything is written.
TEST(UnzipSpace, APackageNeedsWhatItsEntriesGrowByAndItsLargestEntry) {
    testing_support::TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    testing_support::SmallMount mount(disk, 2u << 20);
    // Where the small disk cannot be mounted, the test is skipped with the reason, since the sums
    // below hold only for a disk of 2 MiB.
    if (!mount.ok()) GTEST_SKIP() << mount.error();
    testing_support::Harness h;
    auto noise = [](int seed) {
        std::string bytes(400 << 10, '\0');
        // The seed shifts the pattern, so the files differ in content while each keeps its 400
        // KiB.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 11);
        return bytes;
    };
    content::PackageRules rules;
    // Without a margin, the space demanded is just what the entries grow by plus the largest
    // entry, which the sums below rely on.
    rules.limits.freeSpaceMargin = 0;
    const fs::path small = dir / "small.zip", large = dir / "large.zip";
    WriteZip(small, {{"a.ab", noise(1)}, {"b.ab", noise(2)}, {"c.ab", noise(3)}});
    WriteZip(large, {{"a.ab", noise(4) + noise(5)}, {"b.ab", noise(6) + noise(7)}, {"c.ab", noise(8)}});
    const std::string out = (disk / "res/").string();
    ASSERT_TRUE(content::UnzipArchive(small.string(), out, nullptr, rules)) << "1.2 MiB and 0.4 MiB fit in 2 MiB";
    // The first run needed 3 x 400 + 400 = 1600 KiB of 2048 and leaves at most 848 free. The same
    // files grow by nothing now, so 400 KiB suffice; counting their full sizes again would ask for
    // 1600 and fail.
    ASSERT_TRUE(content::UnzipArchive(small.string(), out, nullptr, rules)) << "a retry needs only 0.4 MiB";
    const auto before = testing_support::FilesUnder(disk);
    // The new files have 800, 800 and 400 KiB over existing ones of 400 each. They grow by 400 +
    // 400 + 0 = 800 KiB, and the largest entry adds 800, so 1600 KiB are needed with at most 848
    // free.
    EXPECT_FALSE(content::UnzipArchive(large.string(), out, nullptr, rules));
    EXPECT_TRUE(h.log().ContainsPrefix("[ZipUtility.UnzipFile]: the disk is full: unpacking into "));
    // Names and contents are unchanged, so the refusal came before the first write. Comparing
    // inside EXPECT_TRUE keeps a failure from printing megabytes of file content.
    EXPECT_TRUE(testing_support::FilesUnder(disk) == before);
}

}  // namespace
