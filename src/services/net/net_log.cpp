/*
 * Makes one short log line of a text: finds the cut first, then escapes only the bytes kept.
 */
#include "services/net/net_log.h"

namespace services {

std::string CutForLog(std::string_view text) {
    std::size_t cut = text.size();
    if (cut > kLoggedNetworkBytes) {
        // text[cut] is the first byte left out. With a three-byte UTF-8 character at 299 to 301,
        // byte 300 is a continuation, so cut moves back to 299.
        cut = kLoggedNetworkBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string line;
    line.reserve(cut + 32);
    static const char* hex = "0123456789abcdef";
    for (char c : text.substr(0, cut)) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else if (c == '\t') line += "\\t";
        else if (u < 0x20 || u == 0x7f) line += std::string("\\x") + hex[u >> 4] + hex[u & 15];
        else line += c;
    }
    if (cut < text.size()) line += "... (" + std::to_string(text.size()) + " bytes)";
    return line;
}

}  // namespace services
