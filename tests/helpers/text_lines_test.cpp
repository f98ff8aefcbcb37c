/*
 * Feeds OneLine control characters and expects visible escapes, so a newline cannot start a second
 * line, while tabs and UTF-8 text pass unchanged.
 */
#include "helpers/text_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(OneLine, ControlCharactersBecomeEscapes) {
    const struct {
        // std::string keeps the embedded zero byte that a C string would end at.
        std::string text, line;
    } cases[] = {
        {"plain text", "plain text"},
        {"one\nERROR forged", "one\\nERROR forged"},
        {"back\rover", "back\\rover"},
        {"a\tb", "a\tb"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"del\x7f", "del\\x7f"},
        {"倒计时 3s", "倒计时 3s"},
        {"\n", "\\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(helpers::OneLine(c.text), c.line);
    }
}

}  // namespace
