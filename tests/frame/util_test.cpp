/*
 * Tests that settings reach the disk when set, and that a getter returns its default when the name
 * is absent or holds another kind of value.
 */
#include <gtest/gtest.h>

#include "engine/settings.h"
#include "frame/util.h"
#include "support/harness.h"

using frame::Util;
using testing_support::Harness;

namespace {

// Closing and opening the same folder again makes later reads come from disk.
void Reopen(const Harness& h) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(h.dataDir());
}

TEST(UtilSettings, SettersWriteToDiskAtOnce) {
    Harness h;
    Util::SetInt("MUTE_MUSIC", 1);
    Util::SetFloat("VOLUME_MUSIC", 0.25f);
    Util::SetString("name", "Zoë");
    Reopen(h);  // drops anything not on disk
    EXPECT_EQ(Util::GetInt("MUTE_MUSIC", 0), 1);
    EXPECT_EQ(Util::GetFloat("VOLUME_MUSIC", 1.0f), 0.25f);
    EXPECT_EQ(Util::GetString("name", ""), "Zoë");
}

TEST(UtilSettings, GettersFallBackOnAbsentOrOtherKinds) {
    Harness h;
    EXPECT_EQ(Util::GetInt("none", 8), 8);
    EXPECT_EQ(Util::GetFloat("none", 1.0f), 1.0f);
    EXPECT_EQ(Util::GetString("none", "d"), "d");
    Util::SetString("VOLUME_MUSIC", "loud");
    // A stored text is not a float, so the default comes back and a line is logged.
    EXPECT_EQ(Util::GetFloat("VOLUME_MUSIC", 1.0f), 1.0f);
    EXPECT_TRUE(h.log().ContainsPrefix("stored setting \"VOLUME_MUSIC\" holds"));
    EXPECT_EQ(Util::GetString("VOLUME_MUSIC", ""), "loud");  // reading did not replace it
}

}  // namespace
