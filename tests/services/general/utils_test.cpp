// Utils on real files, the engine button and the engine log.
#include <gtest/gtest.h>

#include "engine/engine_ui.h"
#include "services/general/utils.h"
#include "support/harness.h"

namespace {

using services::Bytes;
using services::Utils;
using testing_support::TempDir;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The second text is shorter than the first, so any leftover tail of the old file would show.
// Missing parent folders are created on the way, here two levels.
TEST(Utils, SaveBytesReplacesWholeAndMakesFolders) {
    testing_support::Harness h;
    TempDir dir;
    const std::string file = dir.str() + "/new/deeper/data.bin";
    ASSERT_TRUE(Utils::SaveBytes(file, Text("a longer first version")));
    ASSERT_TRUE(Utils::SaveBytes(file, Text("short")));
    EXPECT_EQ(testing_support::ReadFile(file), "short");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "new" / "deeper"),
                            std::filesystem::directory_iterator()), 1);  // nothing left beside it

    // A regular file stands where a folder is needed, so the save fails on any system and must
    // report it by result and log line.
    testing_support::WriteFile(dir / "plain", "x");
    EXPECT_FALSE(Utils::SaveBytes(dir.str() + "/plain/data.bin", Text("y")));
    EXPECT_TRUE(h.log().ContainsPrefix("Utils: cannot save " + dir.str() + "/plain/data.bin"));
}

// Works on the text alone: everything before the last slash, or nothing when there is no slash.
// None of these paths has to exist.
TEST(Utils, DirectoryNames) {
    EXPECT_EQ(Utils::GetDirectoryName("/data/saves/a.bin"), "/data/saves");
    EXPECT_EQ(Utils::GetDirectoryName("saves/"), "saves");
    EXPECT_EQ(Utils::GetDirectoryName("a.bin"), "");
}

TEST(Utils, DigestTexts) {
    TempDir dir;
    testing_support::WriteFile(dir / "f.txt", "quizbolt\n");
    // Hashed twice, lower case: MD5 of the file's 16 digest bytes.
    EXPECT_EQ(Utils::GetMD5FromFile((dir / "f.txt").string()), "f8b774f99c81e464e896547ec5b6a783");
    EXPECT_EQ(Utils::GetMD5FromFile((dir / "none.txt").string()), "");
    EXPECT_EQ(Utils::CreateMd5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Utils::CreateMd5("é" "x" "好"), "4E0662551D41AED32AA71B7C68EFF592");  // "?x?"
    // Division truncates toward zero, so both parts keep the sign: -65 gives -1 minute and -5
    // seconds.
    EXPECT_EQ(Utils::SecondsToMinuteString(-65), "-01:-05");
    // 90061 is 86400 + 3600 + 60 + 1; the last second is not shown.
    EXPECT_EQ(Utils::SecondsToDayString(90061), "1天1时1分");
}

TEST(Utils, ButtonEventsAndTheSelfTest) {
    testing_support::Harness h;
    engine::GameObject* go = engine::GameObject::Create("Btn");
    int clicks = 0;
    EXPECT_TRUE(Utils::addButtonEvent(go, [&] { ++clicks; }));
    EXPECT_TRUE(Utils::addButtonEvent(go, nullptr));  // kept, does nothing when clicked
    auto* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // The first call added the button, the second reused it.
    EXPECT_EQ(go->GetComponents<engine::Button>().size(), 1u);
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Utils::addButtonEvent(nullptr, [] {}));

    EXPECT_EQ(Utils::Test(), "test sucess");
    auto texts = h.log().Texts();
    auto first = std::find(texts.begin(), texts.end(), "Utils---------1-------Test");
    ASSERT_NE(first, texts.end());
    ASSERT_NE(first + 1, texts.end());
    // The two lines must be neighbours in the log, not merely both present.
    EXPECT_EQ(first[1], "Utils---------2-------Test");
}

}  // namespace
