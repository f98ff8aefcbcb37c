/*
 * Runs an Xvfb display and works with its windows through command-line tools. Run gives a client
 * the display in its environment, waits for it and returns its trimmed output; window search,
 * geometry and capture are built on that. Capture has xwd dump a window to a file and passes the
 * bytes to ReadXwd, which unpacks them to three bytes a pixel, the same form ReadPngFile yields.
 */
#include "support/x_server.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/harness.h"

namespace testing_support {
namespace {

// Reads a big-endian 32-bit value without a bounds check; the caller must make sure that at + 3
// lies inside b.
std::uint32_t Card32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The byte of value that mask selects (masks of 8 bits, as a 24-bit visual has).
std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
    // Without this test the loop below would look for a set bit that does not exist. For the mask
    // 0xff00 the shift is 8, so the value 0x123456 gives 0x34.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return static_cast<std::uint8_t>((value & mask) >> shift);
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

XServer::XServer(int width, int height) {
    // -displayfd: the server takes the first free display and writes its number.
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                                  std::to_string(width) + "x" + std::to_string(height) + "x24",
                                                  "-nolisten", "tcp", "-noreset"});
    // The server writes this line when it is ready for connections, so reading it also serves as
    // the wait for startup.
    std::optional<std::string> number = server_->ReadLine(std::chrono::seconds(20));
    // Anything but a plain number counts as a failed start and leaves display_ unset; "7" becomes
    // ":7".
    if (!number || number->empty() || number->find_first_not_of("0123456789") != std::string::npos) {
        error_ = "Xvfb did not start: " + server_->errorText();
        return;
    }
    display_ = ":" + *number;
}

XServer::~XServer() {
    if (server_ && server_->started()) {
        server_->Kill(SIGTERM);  // it removes its lock file and socket
        server_->Wait(std::chrono::seconds(10));
    }
}

std::optional<std::string> XServer::Run(const std::string& program, const std::vector<std::string>& args) {
    ChildProcess client(program, args, {DisplayEnv()});
    std::string out;
    while (std::optional<std::string> line = client.ReadLine(std::chrono::seconds(20))) out += *line + "\n";
    int status = client.Wait(std::chrono::seconds(20));
    // A non-zero exit discards the output and keeps the client's error text for the message.
    if (status != 0) {
        error_ = program + " ended with " + std::to_string(status) + ": " + client.errorText();
        return std::nullopt;
    }
    return Trimmed(out);
}

std::unique_ptr<ChildProcess> XServer::Start(const std::string& program, const std::vector<std::string>& args) {
    // Unlike Run, this does not wait: the client keeps running and belongs to the caller.
    return std::make_unique<ChildProcess>(program, args, std::vector<std::string>{DisplayEnv()});
}

std::string XServer::FindWindow(const std::string& title) {
    // The anchors demand the whole title instead of a part of it. xdotool reads the text as a
    // regular expression, so special characters in title act as a pattern.
    std::optional<std::string> ids = Run("/usr/bin/xdotool", {"search", "--name", "^" + title + "$"});
    if (!ids) return "";
    // With several matches, one id a line, the first is taken. A single id has no newline, and
    // substr up to npos returns it whole.
    return ids->substr(0, ids->find('\n'));
}

std::optional<WindowGeometry> XServer::Geometry(const std::string& window) {
    std::optional<std::string> shell = Run("/usr/bin/xdotool", {"getwindowgeometry", "--shell", window});
    if (!shell) return std::nullopt;
    WindowGeometry g;
    int found = 0;
    std::istringstream in(*shell);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        int value = std::atoi(line.c_str() + eq + 1);
        // Lines with other names, such as the window id, get a null field and are passed over.
        int* field = name == "X" ? &g.x : name == "Y" ? &g.y : name == "WIDTH" ? &g.width : name == "HEIGHT" ? &g.height : nullptr;
        if (field) {
            *field = value;
            ++found;
        }
    }
    // Four hits are required, so a partial answer is not returned with some members never filled
    // in.
    if (found != 4) {
        error_ = "xdotool gave no geometry: " + *shell;
        return std::nullopt;
    }
    return g;
}

std::optional<RgbImage> XServer::Capture(const std::string& window) {
    TempDir folder;
    std::string file = (folder / "window.xwd").string();
    if (!Run("/usr/bin/xwd", {"-id", window, "-silent", "-out", file})) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadXwd(bytes, error_);
}

std::optional<RgbImage> ReadXwd(const std::vector<std::uint8_t>& b, std::string& error) {
    constexpr std::size_t kHeader = 100;  // 25 big-endian 32-bit fields, then the window's name
    if (b.size() < kHeader) {
        error = "not an XWD file: " + std::to_string(b.size()) + " bytes";
        return std::nullopt;
    }
    // Field i starts at byte 4 * i, so field(4), the width, is bytes 16 to 19.
    auto field = [&](int i) { return Card32(b, 4 * static_cast<std::size_t>(i)); };
    std::uint32_t headerSize = field(0), version = field(1), format = field(2), width = field(4), height = field(5),
                  byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12), red = field(14),
                  green = field(15), blue = field(16), colours = field(19);
    if (version != 7 || format != 2 || bitsPerPixel != 32) {
        error = "XWD of version " + std::to_string(version) + ", format " + std::to_string(format) + ", " +
                std::to_string(bitsPerPixel) + " bits a pixel: only true colour at 32 bits is read";
        return std::nullopt;
    }
    // The pixels follow the header and a colour table of 12 bytes an entry: a header of 107 bytes
    // with 256 colours puts them at 107 + 3072 = 3179.
    std::size_t pixels = headerSize + 12u * colours;
    // The order matters: width and height are limited first, so 4 * width cannot overflow. The
    // last test then guarantees that the pixel loop stays inside b.
    if (width > 16384 || height > 16384 || bytesPerLine < 4 * width || b.size() < pixels + std::size_t(bytesPerLine) * height) {
        error = "XWD file cut short";
        return std::nullopt;
    }
    RgbImage image{static_cast<int>(width), static_cast<int>(height), {}};
    image.rgb.reserve(std::size_t(width) * height * 3);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows are bytesPerLine apart, which may be more than 4 * width when they are padded.
            std::size_t at = pixels + std::size_t(y) * bytesPerLine + 4u * x;
            // A non-zero byteOrder means the most significant byte of a pixel comes first. The
            // channel masks apply to the assembled value, so both orders share the code below.
            std::uint32_t v = byteOrder ? Card32(b, at)
                                        : std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                                              std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
            image.rgb.insert(image.rgb.end(), {Channel(v, red), Channel(v, green), Channel(v, blue)});
        }
    return image;
}

std::optional<RgbImage> ReadPngFile(const std::string& file) {
    // The 1 has SDL_image close the stream itself, on failure too.
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!read) return std::nullopt;
    // RGBA32 fixes the order of the bytes in memory on any machine, so p[0] to p[2] below are red,
    // green and blue; alpha is left out.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (!rgba) return std::nullopt;
    RgbImage image{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            image.rgb.insert(image.rgb.end(), {p[0], p[1], p[2]});
        }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace testing_support
