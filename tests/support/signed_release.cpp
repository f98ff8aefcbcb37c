/*
 * Hashes the regular files below a folder into an index, turns the index into JSON, and signs that
 * exact text, so the JSON has to be stored byte for byte as returned. SignFolder writes both
 * results next to the content they cover.
 */
#include "support/signed_release.h"

#include "content/release_index.h"
#include "helpers/digest.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

std::string KeyFile(const char* name) {
    // The trailing newlines of the key file are stripped below, so that callers get the bare key
    // text.
    std::string text = ReadFile(fs::path(SourceResources()) / "../tools/pack/dev-key" / name);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

std::string DevSecretKey() { return KeyFile("release.key"); }
std::string DevPublicKey() { return KeyFile("release.pub"); }

std::pair<std::string, std::string> SignedIndex(const fs::path& folder, long long release, const std::string& secretHex) {
    content::ReleaseIndex index;
    index.release = release;
    index.platform = "Win";
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), folder).generic_string();
        // An index cannot hold its own digest. Skipping both names also lets a folder be signed
        // again after its content changes.
        if (name == content::kReleaseIndexName || name == content::kReleaseSignatureName) continue;
        std::string bytes = ReadFile(entry.path());
        index.files[name] = {bytes.size(), helpers::HexDigest(helpers::DigestKind::SHA256, bytes.data(), bytes.size())};
    }
    std::string json = content::ReleaseIndexJson(index);
    return {json, content::SignRelease(json, secretHex.empty() ? DevSecretKey() : secretHex)};
}

void SignFolder(const fs::path& folder, long long release, const std::string& secretHex) {
    auto [json, sig] = SignedIndex(folder, release, secretHex);
    WriteFile(folder / content::kReleaseIndexName, json);
    WriteFile(folder / content::kReleaseSignatureName, sig);
}

}  // namespace testing_support
