#pragma once
// The platform's byte order and conversions of unsigned numbers to a wanted one.
#include <cstdint>

namespace services {

class Endian {
public:
    // True when the platform stores the low byte of a number first.
    static bool LittleEndian();

    // num as stored in the wanted byte order: unchanged when that is the platform's own.
    static std::uint16_t FixToEndian(std::uint16_t num, bool littleEndian);
    static std::uint32_t FixToEndian(std::uint32_t num, bool littleEndian);
    static std::uint64_t FixToEndian(std::uint64_t num, bool littleEndian);

    static std::uint16_t ReverseBytes(std::uint16_t value);
    static std::uint32_t ReverseBytes(std::uint32_t value);
    static std::uint64_t ReverseBytes(std::uint64_t value);
};

}  // namespace services
