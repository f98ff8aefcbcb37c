#pragma once
// Release indexes signed as quizbolt-pack signs them, for tests that place or serve content
// of their own.
#include <filesystem>
#include <string>
#include <utility>

namespace testing_support {

// The development key pair of the repository (tools/pack/dev-key), as hex.
std::string DevSecretKey();
std::string DevPublicKey();
// The release index and its signature over the files below folder (named relative to it, the
// index files themselves left out), signed with secretHex or the development key.
std::pair<std::string, std::string> SignedIndex(const std::filesystem::path& folder, long long release = 1,
                                                const std::string& secretHex = {});
// Writes that index and signature into folder: what it holds now is a signed release.
void SignFolder(const std::filesystem::path& folder, long long release = 1, const std::string& secretHex = {});

}  // namespace testing_support
