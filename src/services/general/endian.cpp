#include "services/general/endian.h"

#include <cstring>

namespace services {
namespace {

bool FirstByteIsLow() {
    const std::uint16_t probe = 0x1122;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0x22;
}

template <class T>
T Reversed(T value) {
    T out = 0;
    for (unsigned i = 0; i < sizeof(T); ++i) {
        out = static_cast<T>((out << 8) | (value & 0xFF));
        value = static_cast<T>(value >> 8);
    }
    return out;
}

template <class T>
T Fixed(T num, bool littleEndian) {
    return littleEndian == Endian::LittleEndian() ? num : Reversed(num);
}

}  // namespace

bool Endian::LittleEndian() {
    static const bool little = FirstByteIsLow();
    return little;
}

std::uint16_t Endian::FixToEndian(std::uint16_t num, bool littleEndian) { return Fixed(num, littleEndian); }
std::uint32_t Endian::FixToEndian(std::uint32_t num, bool littleEndian) { return Fixed(num, littleEndian); }
std::uint64_t Endian::FixToEndian(std::uint64_t num, bool littleEndian) { return Fixed(num, littleEndian); }

std::uint16_t Endian::ReverseBytes(std::uint16_t value) { return Reversed(value); }
std::uint32_t Endian::ReverseBytes(std::uint32_t value) { return Reversed(value); }
std::uint64_t Endian::ReverseBytes(std::uint64_t value) { return Reversed(value); }

}  // namespace services
