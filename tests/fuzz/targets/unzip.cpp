// First-run packages: unpacking an archive into a fresh folder under the package rules.
#include <filesystem>

#include "content/unzip.h"
#include "fuzz/target.h"
#include "support/harness.h"

QUIZBOLT_FUZZ_TARGET(unzip) {
    fuzzing::Engine();
    testing_support::TempDir dir;
    testing_support::WriteFile(dir / "Res.zip", fuzzing::Text(data, size));
    content::PackageRules rules;
    rules.manifestEntry = "Win";
    rules.versionEntry = "versionfile";
    rules.limits.maxEntryBytes = 16u << 20;
    rules.limits.maxTotalBytes = 64u << 20;
    if (content::UnzipArchive((dir / "Res.zip").string(), (dir / "out").string(), nullptr, rules)) fuzzing::Executed();
    return 0;
}
