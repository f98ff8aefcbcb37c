// Concealed files, digests and byte order, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/general/encrypt_helper.h"
#include "services/general/endian.h"
#include "services/general/md5_utils.h"
#include "support/harness.h"

namespace {

using services::Bytes;
using services::EncryptHelper;
using testing_support::TempDir;

// Gives an empty result both for an empty file and for one that cannot be opened, so a comparison
// with an empty payload does not prove that the file exists.
Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opening truncates whatever stood under that name, which the table tests need when a shorter case
// follows a longer one in the same file. The unnamed stream is destroyed at the end of the
// statement, so the bytes are flushed and the file closed before the caller reads it.
void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Files laid out by hand from the layout's description: what another writer of the format
// produces, byte for byte.
struct LayoutCase {
    // Also the source of the IV: its last eight characters in reverse, filled up with the name's
    // first character when it is shorter.
    std::string name;
    Bytes payload;
    // Four header bytes, lowest first, holding the sum of the IV; then the eight IV bytes; then
    // each payload byte as its complement. In the first case 0x02EB is stored as EB 02 00 00 and
    // 'x' (0x78) as 0x87.
    Bytes file;
};

// One table serves both directions, writing and reading, so the two tests cannot drift apart. It
// is built on the first call and lives to the end of the program, so the returned reference stays
// valid.
const std::vector<LayoutCase>& LayoutCases() {
    static const std::vector<LayoutCase> cases = {
        // n i b . a then the first character again: 110+105+98+46+4*97 = 747 = 0x02EB
        {"a.bin", {0x00, 0x01, 0xFF, 'x'},
         {0xEB, 0x02, 0x00, 0x00, 'n', 'i', 'b', '.', 'a', 'a', 'a', 'a', 0xFF, 0xFE, 0x00, 0x87}},
        // only the last eight characters count: 110+111+115+106+46+115+108+101 = 812 = 0x032C
        {"levels.json", {'{', '}'}, {0x2C, 0x03, 0x00, 0x00, 'n', 'o', 's', 'j', '.', 's', 'l', 'e', 0x84, 0x82}},
        // an empty payload: the header and IV alone; 'z' eight times = 976 = 0x03D0
        {"z", {}, {0xD0, 0x03, 0x00, 0x00, 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'}},
    };
    return cases;
}

// The stored bytes are compared before the read back: a round trip alone would still pass if
// writer and reader changed the layout in the same way.
TEST(EncryptHelper, WritesTheLayoutByteForByte) {
    TempDir dir;
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(EncryptHelper::WriteFile(dir.str(), c.name, c.payload));
        EXPECT_EQ(ReadBytes(dir / c.name), c.file);
        EXPECT_EQ(EncryptHelper::ReadFile(dir.str(), c.name), c.payload);
    }
}

// The files are put down without WriteFile, so the reader is held to the layout itself and not to
// whatever our own writer produces.
TEST(EncryptHelper, ReadsFilesOfAnotherWriter) {
    TempDir dir;
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.file);
        EXPECT_EQ(EncryptHelper::ReadFile(dir.str(), c.name), c.payload);
    }
}

TEST(EncryptHelper, LongerPayloadsAndSubfolderNamesRoundTrip) {
    TempDir dir;
    std::filesystem::create_directory(dir / "saves");
    Bytes data(70000);
    // 31 is odd, so the low byte runs through all 256 values before it repeats.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31 + 7);
    ASSERT_TRUE(EncryptHelper::WriteFile(dir.str(), "saves/slot1.sav", data));
    Bytes stored = ReadBytes(dir / "saves" / "slot1.sav");
    // 12 is the 4-byte header plus the 8-byte IV; the payload is neither padded nor shortened.
    ASSERT_EQ(stored.size(), data.size() + 12);
    // Skips header and IV and compares the first 28 stored payload bytes with the original ones.
    // No byte equals its own complement, so a concealed payload must differ here.
    EXPECT_NE(Bytes(stored.begin() + 12, stored.begin() + 40), Bytes(data.begin(), data.begin() + 28));
    EXPECT_EQ(EncryptHelper::ReadFile(dir.str(), "saves/slot1.sav"), data);
    // A shorter file under the same name replaces the old one whole.
    ASSERT_TRUE(EncryptHelper::WriteFile(dir.str(), "saves/slot1.sav", Text("short")));
    EXPECT_EQ(EncryptHelper::ReadFile(dir.str(), "saves/slot1.sav"), Text("short"));
}

// A file counts as concealed when its header equals the sum of the first one or more IV bytes;
// otherwise its bytes come back unchanged. Ordinary text stays clear of this: "plai" read as a
// header is over a billion, while eight bytes add up to 2040 at most.
TEST(EncryptHelper, PlainFilesByTheHeaderTest) {
    struct Case {
        const char* what;
        Bytes file;
        Bytes read;
    };
    Bytes text = Text("plain text, not concealed at all");
    // Header 65 equals the first IV byte 'A': taken as concealed though no writer made it.
    Bytes lookalike = {65, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0xF0, 0x0F};
    // Header 131 = 'A' + 'B': a longer prefix of the IV matches.
    Bytes prefixSum = {131, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x00};
    const Case cases[] = {
        {"plain text comes back whole", text, text},
        {"shorter than the header and IV", Text("tiny"), Text("tiny")},
        {"empty file", {}, {}},
        {"header equals the first IV byte", lookalike, {0x0F, 0xF0}},
        {"header equals a prefix sum", prefixSum, {0xFF}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "f.dat", c.file);
        EXPECT_EQ(EncryptHelper::ReadFile(dir.str(), "f.dat"), c.read);
        // ReadStream takes ownership of the stream, so each case builds its own. The same bytes
        // must give the same answer as from the file.
        auto stream = std::make_unique<std::istringstream>(std::string(c.file.begin(), c.file.end()));
        EXPECT_EQ(EncryptHelper::ReadStream(std::move(stream), "f.dat"), c.read);
    }
}

TEST(EncryptHelper, FailuresAreErrorLinesAndNoFile) {
    testing_support::Harness h;
    TempDir dir;
    // A missing file is nullopt, unlike an empty file, which reads as an empty payload.
    EXPECT_EQ(EncryptHelper::ReadFile(dir.str(), "missing.bin"), std::nullopt);
    EXPECT_TRUE(h.log().Contains("File Error : " + dir.str() + "/missing.bin"));
    EXPECT_FALSE(EncryptHelper::WriteFile(dir.str(), "", Text("x")));
    EXPECT_FALSE(EncryptHelper::WriteFile(dir.str() + "/no-such-folder", "a.bin", Text("x")));
    // WriteFile does not create missing folders; the caller has to, as the subfolder test does.
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
    EXPECT_TRUE(h.log().ContainsPrefix("EncryptHelper: cannot write " + dir.str() + "/no-such-folder/a.bin"));
}

// The two calls pass different IV and key arguments and the bytes still come back, so the result
// rests on the bytes alone. All 256 values are tried.
TEST(EncryptHelper, ComplementIsItsOwnInverse) {
    Bytes original;
    for (int i = 0; i < 256; ++i) original.push_back(static_cast<unsigned char>(i));
    Bytes buffer = original;
    Bytes& once = EncryptHelper::DesEncrypt(buffer, Bytes(8, 1), "any key");
    // The buffer is changed in place and returned by reference: a caller who still needs the
    // original must copy it first, as done here.
    EXPECT_EQ(&once, &buffer);
    for (std::size_t i = 0; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 255 - original[i]);
    EncryptHelper::DesDecrypt(buffer, {}, "");
    EXPECT_EQ(buffer, original);
}

TEST(MD5Utils, DigestsOfBytesAndFiles) {
    struct Case {
        Bytes data;
        const char* md5;
        const char* sha1;
    };
    Bytes big(3 * 65536 + 5);
    // 251 does not divide 65536, so the second block of 65536 bytes starts with 25 where the first
    // starts with 0. A piece repeated, skipped or read out of order would therefore change the
    // digest.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i % 251);
    const Case cases[] = {
        {{}, "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Text("abc"), "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {big, nullptr, nullptr},  // read in several pieces: file and bytes must agree
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "data", c.data);
        // The argument type picks the meaning: a std::string is a path to read, Bytes are the data
        // itself.
        std::string file = (dir / "data").string();
        // Cases without known digests skip this and are only checked for agreement between file
        // and bytes.
        if (c.md5) {
            EXPECT_EQ(services::MD5Utils::GetMd5(c.data), c.md5);
            EXPECT_EQ(services::MD5Utils::GetSha1(c.data), c.sha1);
        }
        EXPECT_EQ(services::MD5Utils::GetMd5(file), services::MD5Utils::GetMd5(c.data));
        EXPECT_EQ(services::MD5Utils::GetSha1(file), services::MD5Utils::GetSha1(c.data));
        EXPECT_EQ(services::MD5Utils::GetSha1(file).size(), 40u);
    }
}

TEST(MD5Utils, UnreadableFileIsAnEmptyTextAndAnErrorLine) {
    testing_support::Harness h;
    TempDir dir;
    // An empty text cannot be mistaken for a digest, since even an empty file has one of full
    // length.
    EXPECT_EQ(services::MD5Utils::GetMd5((dir / "none").string()), "");
    EXPECT_EQ(services::MD5Utils::GetSha1(dir.str() + "/none"), "");
    EXPECT_TRUE(h.log().ContainsPrefix("cannot open " + dir.str() + "/none"));
}

// The flag names the wanted order, true for little-endian. Expectations are phrased through the
// host's own order, so the test holds on either kind of machine.
TEST(Endian, FixToEndianSwapsOnlyForTheOtherOrder) {
    using services::Endian;
    const bool native = Endian::LittleEndian();
    const std::uint16_t probe = 0x1122;
    EXPECT_EQ(native, *reinterpret_cast<const unsigned char*>(&probe) == 0x22);
    // The braces fix the width; a bare literal would be an int and swap four bytes instead of two.
    EXPECT_EQ(Endian::FixToEndian(std::uint16_t{0x1234}, native), 0x1234);
    EXPECT_EQ(Endian::FixToEndian(std::uint16_t{0x1234}, !native), 0x3412);
    EXPECT_EQ(Endian::FixToEndian(std::uint32_t{0x11223344}, native), 0x11223344u);
    EXPECT_EQ(Endian::FixToEndian(std::uint32_t{0x11223344}, !native), 0x44332211u);
    EXPECT_EQ(Endian::FixToEndian(std::uint64_t{0x0102030405060708}, !native), 0x0807060504030201u);
    // Swaps whatever the host's order. The set top bit would expose a sign extension while
    // shifting.
    EXPECT_EQ(Endian::ReverseBytes(std::uint64_t{0xFF00000000000001}), 0x01000000000000FFu);
}

}  // namespace
