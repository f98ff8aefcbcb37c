/*
 * Compares the log form of network texts with exact expected lines, covering text that passes
 * unchanged, text that is cut and control characters that are escaped.
 */
#include "services/net/net_log.h"

#include <gtest/gtest.h>

namespace {

TEST(CutForLog, ANetworkTextIsOneShortLine) {
    const std::string k300(services::kLoggedNetworkBytes, 'a');
    // "é" is two bytes: 299 a's and one é cross the cut, which falls before the é.
    const std::string across = std::string(services::kLoggedNetworkBytes - 1, 'a') + "é" + "zz";
    struct Case {
        std::string name, text, line;
    };
    // The size after a cut counts the whole text in bytes, not what was dropped: 299 + 2 + 2 =
    // 303.
    const std::vector<Case> cases = {
        {"short", "你好, echo", "你好, echo"},
        {"empty", "", ""},
        {"exactly the bound", k300, k300},
        {"one past", k300 + "b", k300 + "... (301 bytes)"},
        {"a megabyte", std::string(1 << 20, 'x'), std::string(services::kLoggedNetworkBytes, 'x') + "... (1048576 bytes)"},
        {"cut at a character border", across, across.substr(0, services::kLoggedNetworkBytes - 1) + "... (303 bytes)"},
        {"control characters", "a\nb\r\tc\x1b[31m\x7f", "a\\nb\\r\\tc\\x1b[31m\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(services::CutForLog(c.text), c.line) << c.name;
}

}  // namespace
