/*
 * Turns messages into length-prefixed bytes and back. Encode writes one whole message. On the
 * receiving end, bytes gather in the Reader's buffer through Feed, and Next cuts one message per
 * call off its front, so a caller repeats Next after each Feed until it gets nothing. Nothing with
 * error left unset means more bytes are needed.
 */
#include "content/lua_wire.h"

#include <charconv>

namespace content::lua_wire {
namespace {

// Lowest byte first: 258 (0x0102) becomes 02 01 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

// The outer length counts the kind byte and the fields but not itself: Info with "hi" has a body
// of 1 + 4 + 2 = 7 bytes and is sent as 11.
std::string Encode(const Message& message) {
    std::string body(1, static_cast<char>(message.kind));
    for (const std::string& field : message.fields) {
        PutU32(body, static_cast<std::uint32_t>(field.size()));
        body += field;
    }
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

std::optional<Message> Reader::Next(std::string& error) {
    if (buffer_.size() < 4) return std::nullopt;
    std::size_t length = GetU32(buffer_, 0);
    // Checked before waiting for the body, so an oversized length fails at once. The bytes stay in
    // the buffer, and later calls report the same error.
    if (length == 0 || length > maxMessage_) {
        error = "a message of " + std::to_string(length) + " bytes";
        return std::nullopt;
    }
    if (buffer_.size() < 4 + length) return std::nullopt;
    std::string body = buffer_.substr(4, length);
    buffer_.erase(0, 4 + length);
    auto kind = static_cast<std::uint8_t>(body[0]);
    if (kind < static_cast<std::uint8_t>(Kind::Run) || kind > static_cast<std::uint8_t>(Kind::Done)) {
        error = "a message of unknown kind " + std::to_string(kind);
        return std::nullopt;
    }
    Message message{static_cast<Kind>(kind), {}};
    for (std::size_t at = 1; at < body.size();) {
        // Subtracting from the body size, rather than adding to at, keeps a huge field length from
        // wrapping around. The first test guarantees the four bytes that GetU32 reads.
        if (body.size() - at < 4 || body.size() - at - 4 < GetU32(body, at)) {
            error = "a message with a cut field";
            return std::nullopt;
        }
        std::size_t size = GetU32(body, at);
        message.fields.push_back(body.substr(at + 4, size));
        at += 4 + size;
    }
    return message;
}

std::string SecondsText(float seconds) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

std::optional<float> ParseSeconds(const std::string& text) {
    float value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to fill the whole text: "1.5" parses, "1.5s" and an empty text do not.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace content::lua_wire
