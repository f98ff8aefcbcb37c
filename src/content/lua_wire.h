#pragma once
// Messages between the game and its Lua host process, over a stream socket. A message is a
// kind and a list of text fields:
//   u32 length of the rest | u8 kind | per field: u32 length, bytes     (little-endian)
// The game sends Run; the host answers with the script's effects in the order they happened,
// then Done.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content::lua_wire {

enum class Kind : std::uint8_t {
    Run = 1,   // chunk name, text, judgement seconds, keypad seconds
    Info,      // text: a log line of each level
    Warning,
    Error,
    Event,     // name: a global event without payload
    Seconds,   // mode ("judgement" or "keypad"), seconds: a countdown changed
    Done,      // "ok", or "failed" and the reason
};

struct Message {
    Kind kind;
    std::vector<std::string> fields;
};

std::string Encode(const Message& message);

// Collects bytes as they arrive and cuts them into messages.
class Reader {
public:
    explicit Reader(std::size_t maxMessage) : maxMessage_(maxMessage) {}
    void Feed(const char* data, std::size_t size) { buffer_.append(data, size); }
    // The next whole message, or nothing yet. A malformed or oversized one sets error.
    std::optional<Message> Next(std::string& error);

private:
    std::size_t maxMessage_;
    std::string buffer_;
};

// Seconds as text that reads back to the same float.
std::string SecondsText(float seconds);
std::optional<float> ParseSeconds(const std::string& text);

}  // namespace content::lua_wire
