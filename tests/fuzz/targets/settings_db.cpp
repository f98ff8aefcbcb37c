// The settings database: any file as settings.db, opened, read, changed and saved.
#include "engine/settings.h"
#include "fuzz/target.h"
#include "support/harness.h"

QUIZBOLT_FUZZ_TARGET(settings_db) {
    testing_support::Harness& engine = fuzzing::Engine();
    {
        // The folder belongs to this inner block, so Close() runs while it still exists and the
        // folder is gone before the shared engine goes on.
        testing_support::TempDir dir;
        testing_support::WriteFile(dir / "settings.db", fuzzing::Text(data, size));
        if (engine::PlayerPrefs::Open(dir.str())) fuzzing::Executed();
        for (const std::string& key : engine::PlayerPrefs::Keys()) {
            engine::PlayerPrefs::GetInt(key);
            engine::PlayerPrefs::GetFloat(key);
            engine::PlayerPrefs::GetString(key);
        }
        engine::PlayerPrefs::SetInt("Gold", 1);
        engine::PlayerPrefs::Save();
        engine::PlayerPrefs::Close();
    }
    // The engine from fuzzing::Engine() outlives one input, so its own store is opened again for
    // the next one.
    engine::PlayerPrefs::Open(engine.dataDir());
    return 0;
}
