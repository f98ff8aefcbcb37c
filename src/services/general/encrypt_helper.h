#pragma once
// Concealed files: a byte array stored so that it does not read as plain text or as its
// original file type. This is obfuscation, not encryption: the payload is only complemented
// byte by byte, keyed to nothing, and anyone who knows the layout reads it back.
//
// Layout, offsets in bytes:
//   0  4     header: the sum of the eight IV bytes (0..255 each), signed 32-bit little-endian
//   4  8     IV: byte i is the low 8 bits of the file name's character at index
//            max(length - 1 - i, 0), so the last character comes first
//   12 rest  payload: each byte replaced by 255 minus the byte
// A file counts as concealed when the header minus the first k IV bytes is 0 for some k in
// 1..8; any other file reads back whole and unchanged.
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "services/general/md5_utils.h"

namespace services {

class EncryptHelper {
public:
    static constexpr int IV_MAX_COUNT = 8;

    // Writes "{path}/{file}" in the concealed layout; the folder must exist. The file is
    // replaced whole (written beside and renamed). False and an error line when file is
    // empty (no IV can be made from it) or the file cannot be written.
    static bool WriteFile(const std::string& path, const std::string& file, const Bytes& data);
    // The stored bytes of "{path}/{file}"; empty and "File Error : <full path>" when missing.
    static std::optional<Bytes> ReadFile(const std::string& path, const std::string& file);
    // The stored bytes of a stream read to its end; a stream shorter than the header and IV
    // comes back whole. The stream is released afterwards.
    static Bytes ReadStream(std::unique_ptr<std::istream> stream, const std::string& file);

    // One and the same transformation: every byte complemented in place; iv and key take no
    // part. Applied twice it restores the data.
    static Bytes& DesEncrypt(Bytes& buffer, const Bytes& iv, const std::string& key);
    static Bytes& DesDecrypt(Bytes& buffer, const Bytes& iv, const std::string& key);
};

}  // namespace services
