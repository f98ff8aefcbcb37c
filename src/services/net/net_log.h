#pragma once
// How a text from the network goes into the log: one line, and short. A server's answer or
// message is worth a glance in the log, not megabytes of it.
#include <cstddef>
#include <string>
#include <string_view>

namespace services {

// Bytes of a network text kept in its log line.
inline constexpr std::size_t kLoggedNetworkBytes = 300;

// The text with its control characters escaped ("\n", "\x1b"), so that it stays one line; past
// kLoggedNetworkBytes it is cut at a character border and its whole size follows:
// "<first bytes>... (1048576 bytes)".
std::string CutForLog(std::string_view text);

}  // namespace services
