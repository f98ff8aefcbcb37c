#pragma once
// The public key whose signed releases this game installs.
#include <string>

namespace content {

// The key of --release-key when given, else the one the build trusts. Empty with error set when
// the named file is not a key file: then no release is trusted.
std::string TrustedReleaseKey(std::string& error);

}  // namespace content
