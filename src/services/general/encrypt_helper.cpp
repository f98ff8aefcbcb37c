#include "services/general/encrypt_helper.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/atomic_file.h"
#include "engine/log.h"

namespace services {
namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kPrefixSize = kHeaderSize + EncryptHelper::IV_MAX_COUNT;

using Prefix = std::array<unsigned char, kPrefixSize>;

Prefix PrefixFor(const std::string& file) {
    Prefix prefix{};
    std::int32_t sum = 0;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(file.size()) - 1;
    for (int i = 0; i < EncryptHelper::IV_MAX_COUNT; ++i) {
        auto b = static_cast<unsigned char>(file[static_cast<std::size_t>(std::max<std::ptrdiff_t>(last - i, 0))]);
        prefix[kHeaderSize + i] = b;
        sum += b;
    }
    for (std::size_t j = 0; j < kHeaderSize; ++j) prefix[j] = static_cast<unsigned char>(sum >> (8 * j));
    return prefix;
}

bool LooksConcealed(const Prefix& prefix) {
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < kHeaderSize; ++j) bits |= std::uint32_t(prefix[j]) << (8 * j);
    auto s = static_cast<std::int64_t>(static_cast<std::int32_t>(bits));
    bool concealed = false;
    for (int i = 0; i < EncryptHelper::IV_MAX_COUNT; ++i) {
        s -= prefix[kHeaderSize + i];
        concealed = concealed || s == 0;
    }
    return concealed;
}

void Complement(Bytes& buffer) {
    for (unsigned char& b : buffer) b = static_cast<unsigned char>(~b);
}

}  // namespace

bool EncryptHelper::WriteFile(const std::string& path, const std::string& file, const Bytes& data) {
    const std::string full = path + "/" + file;
    if (file.empty()) return engine::Log::Failure("EncryptHelper: no file name to write in " + path);
    Prefix prefix = PrefixFor(file);
    Bytes stored(prefix.begin(), prefix.end());
    stored.reserve(prefix.size() + data.size());
    for (unsigned char b : data) stored.push_back(static_cast<unsigned char>(~b));
    std::string error;
    if (!content::ReplaceFileAtomically(full, stored.data(), stored.size(), error)) {
        return engine::Log::Failure("EncryptHelper: cannot write " + full + ": " + error);
    }
    return true;
}

std::optional<Bytes> EncryptHelper::ReadFile(const std::string& path, const std::string& file) {
    const std::string full = path + "/" + file;
    std::error_code ec;
    auto stream = std::make_unique<std::ifstream>(full, std::ios::binary);
    if (!std::filesystem::is_regular_file(full, ec) || !*stream) {
        return engine::Log::Failure("File Error : " + full, std::nullopt);
    }
    return ReadStream(std::move(stream), file);
}

Bytes EncryptHelper::ReadStream(std::unique_ptr<std::istream> stream, const std::string&) {
    Bytes all((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    stream.reset();
    if (all.size() < kPrefixSize) return all;
    Prefix prefix;
    std::copy_n(all.begin(), kPrefixSize, prefix.begin());
    if (!LooksConcealed(prefix)) return all;
    Bytes payload(all.begin() + kPrefixSize, all.end());
    Complement(payload);
    return payload;
}

Bytes& EncryptHelper::DesEncrypt(Bytes& buffer, const Bytes&, const std::string&) {
    Complement(buffer);
    return buffer;
}

Bytes& EncryptHelper::DesDecrypt(Bytes& buffer, const Bytes&, const std::string&) {
    Complement(buffer);
    return buffer;
}

}  // namespace services
