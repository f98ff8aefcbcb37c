/*
 * Keeps images as raw encoded bytes and reads the declared pixel size straight from a PNG or JPEG
 * header. Loading does not check the format; DeclaredSize tests the signature whenever it is
 * asked.
 */
#include "engine/texture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

std::shared_ptr<Texture> Texture::FromFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), std::filesystem::path(file).stem().string());
}

std::shared_ptr<Texture> Texture::FromBytes(std::vector<unsigned char> bytes, std::string name) {
    auto t = std::make_shared<Texture>();
    t->bytes_ = std::move(bytes);
    t->name_ = std::move(name);
    return t;
}

namespace {

std::uint32_t Be32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Clamps to the largest int, so a declared 0xFFFFFFFF comes out as 2147483647 and not as -1.
int Side(std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, 0x7FFFFFFF)); }

}  // namespace

std::optional<std::pair<int, int>> Texture::DeclaredSize() const {
    const auto& b = bytes_;
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature 8 bytes, chunk length 4, "IHDR" 4, then width at 16 and height at 20, so 24 bytes
    // are enough.
    if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()) && std::equal(b.begin() + 12, b.begin() + 16, "IHDR"))
        return std::pair{Side(Be32(&b[16])), Side(Be32(&b[20]))};
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    // JPEG: walk the marker segments to the first start of frame.
    for (std::size_t at = 2; at + 4 <= b.size();) {
        if (b[at] != 0xFF) return std::nullopt;
        unsigned char marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            at += 2;
            continue;
        }
        std::size_t length = Be16(&b[at + 2]);
        // C4, C8 and CC lie in the same range but are not frame headers.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            // Height is stored before width, two bytes each, and the pair puts width first.
            return std::pair{static_cast<int>(Be16(&b[at + 7])), static_cast<int>(Be16(&b[at + 5]))};
        }
        if (length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace engine
