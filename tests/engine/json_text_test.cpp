/*
 * Checks engine::ParseJson on nesting depth, malformed text and large objects; a failed parse
 * returns no document and leaves its reason in the string passed by reference.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json_text.h"

namespace {

// Nested(2) gives [[1]].
std::string Nested(int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

TEST(JsonTextTest, DepthBoundAndBadTextAreToldApart) {
    struct Case {
        std::string text;
        bool parsed;
        const char* why;
    };
    // Text cut off after 400 characters still has all 300 opening brackets, so the depth limit is
    // met before the missing end is. Plain syntax errors give an empty reason, which must replace
    // the "stale" set below.
    for (const Case& c : {Case{Nested(256), true, ""}, Case{Nested(257), false, "nested deeper than 256 levels"},
                          Case{"{\"a\": " + Nested(300) + "}", false, "nested deeper than 256 levels"},
                          Case{Nested(300).substr(0, 400), false, "nested deeper than 256 levels"},
                          Case{"{\"a\": [1, 2}", false, ""}, Case{"", false, ""}, Case{"[1] 2", false, ""}}) {
        std::string why = "stale";
        auto doc = engine::ParseJson(c.text, why);
        EXPECT_EQ(doc.has_value(), c.parsed) << c.text.substr(0, 40);
        if (!c.parsed) {
            EXPECT_EQ(why, c.why) << c.text.substr(0, 40);
        }
    }
    // The third argument replaces the default limit of 256.
    std::string why;
    EXPECT_TRUE(engine::ParseJson(Nested(3), why, 3));
    EXPECT_FALSE(engine::ParseJson(Nested(4), why, 3));
}

TEST(JsonTextTest, LargeObjectsKeepEveryMember) {
    std::string text = "{";
    for (int i = 0; i < 20000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": {\"v\": [" + std::to_string(i) + "]}";
    // Repeats k7, so the size stays 20000.
    text += ", \"k7\": {\"v\": [\"last\"]}}";
    std::string why;
    auto doc = engine::ParseJson(text, why);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->size(), 20000u);
    EXPECT_EQ((*doc)["k19999"]["v"][0], 19999);
    EXPECT_EQ((*doc)["k7"]["v"][0], "last");  // a repeated key keeps its last value
}

}  // namespace
