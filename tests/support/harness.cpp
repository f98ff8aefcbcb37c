/*
 * Gives tests a scratch folder, whole-file reads and writes, and an engine world stepped by hand.
 * A Harness points the engine's static settings at its own TempDir and at the resources, then
 * builds the world and opens the preferences there. The stepping methods advance that world by
 * frameTime_ per frame; RunUntil is bounded by a frame count, RunUntilReal by the steady clock.
 */
#include "support/harness.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/events.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/web.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("quizbolt-test-" + std::to_string(rd()));
        std::error_code ec;
        // True only when this call made the folder, so a name already taken leads to another draw.
        if (fs::create_directory(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& file, const std::string& content) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string SourceResources() {
    const char* r = std::getenv("QUIZBOLT_RESOURCES");
    return r ? r : "resources";
}

std::string BuildDir() {
    const char* b = std::getenv("QUIZBOLT_BIN");
    return b ? b : ".";
}

// dataDir_ is built from data_, so data_ must stay declared before it.
Harness::Harness(double frameTime, std::string resources) : dataDir_(data_.str()), frameTime_(frameTime) {
    engine::Log::SetEcho(std::getenv("QUIZBOLT_TEST_ECHO") != nullptr);
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Application::SetResourcesPath(resources.empty() ? SourceResources() : resources);
    engine::Application::SetStreamingAssetsPath("");
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
    engine::Application::ResetQuit();
    engine::AudioBackend::Set(nullptr);
    world_ = std::make_unique<engine::World>();
    engine::PlayerPrefs::Open(dataDir_);
}

Harness::~Harness() {
    world_.reset();  // the settings store, the listeners and the caches go with it
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Frame(frameTime_);
}

void Harness::StepSeconds(double seconds) {
    // Rounds to the nearest frame: at 1/60 s, 0.1 s gives 6 frames, while 0.001 s rounds to 0 and
    // is raised to 1.
    int frames = static_cast<int>(seconds / frameTime_ + 0.5);
    Step(frames < 1 ? 1 : frames);
}

bool Harness::RunUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (cond()) return true;
        world_->Frame(frameTime_);
    }
    // The last frame may have made cond true, so it is checked once more.
    return cond();
}

bool Harness::RunUntilReal(const std::function<bool()>& cond, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        world_->Frame(frameTime_);
        if (engine::WebRequest::activeCount() > 0) engine::WebRequest::WaitForActivity(1);
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
