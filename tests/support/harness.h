#pragma once
// Runs the engine headless with a fixed frame time in a temporary persistent folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/world.h"

namespace testing_support {

// A folder removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, const std::string& content);
std::string ReadFile(const std::filesystem::path& file);

class Harness {
public:
    // Resources come from the source tree (QUIZBOLT_RESOURCES) unless resources is given.
    explicit Harness(double frameTime = 1.0 / 60.0, std::string resources = "");
    ~Harness();

    engine::World& world() { return *world_; }
    engine::LogCapture& log() { return log_; }
    const std::string& dataDir() const { return dataDir_; }
    double frameTime() const { return frameTime_; }
    void SetFrameTime(double dt) { frameTime_ = dt; }

    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // Steps until cond holds (checked before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& cond, int maxFrames = 6000);
    // For waits on other threads (loopback servers, child processes): steps frames with a pause
    // of up to a millisecond between them (cut short when a transfer moves) until cond holds;
    // false after seconds of real time.
    bool RunUntilReal(const std::function<bool()>& cond, double seconds = 30.0);

private:
    TempDir data_;
    std::string dataDir_;
    double frameTime_;
    engine::LogCapture log_;
    std::unique_ptr<engine::World> world_;
};

// The source tree's resources folder.
std::string SourceResources();
// The build folder (for the executables).
std::string BuildDir();

}  // namespace testing_support
