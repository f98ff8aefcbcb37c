#pragma once
// Tweens: values, positions and rotations moved over time with easing. They advance once per
// frame in the tweens phase, in scaled time unless told otherwise; the clock of a tween starts
// when it is made, so a tween made during a frame first moves on the next one. A tween made for
// a transform ends, without completing, when that object is destroyed.
//
//   auto t = Tween::MoveY(tip->transform(), y + 200, 3.0f);
//   t->SetEase(Ease::Linear).OnComplete([tip] { tip->Finish(); });
//   t->Kill();          // stop where it is
//   t->Kill(true);      // jump to the end and run the completion callback
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Object;
class Transform;
struct Lifeline;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack, InOutBack };
// Eased progress for t in 0..1 (back eases overshoot).
float EaseValue(Ease ease, float t);

enum class Space { World, Local };
enum class PathType { Linear, CatmullRom };

// The points a path passes through, sampled with the given number of pieces per segment.
std::vector<glm::vec3> SamplePath(const std::vector<glm::vec3>& points, PathType type, int subdivisions);

class Tween {
public:
    using Handle = std::shared_ptr<Tween>;
    using Apply = std::function<void(float eased)>;
    // Runs when the tween starts moving (after its delay), reads the start values and returns
    // what applies an eased progress.
    using Begin = std::function<Apply()>;

    static Handle Float(float from, float to, float duration, std::function<void(float)> setter);
    static Handle Vector3(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> setter);
    // From wherever the transform is when the tween starts.
    static Handle Move(Transform* target, glm::vec3 to, float duration, Space space = Space::World);
    static Handle MoveY(Transform* target, float to, float duration, Space space = Space::World);
    // Through every point in order, at an even speed along the sampled curve.
    static Handle Path(Transform* target, std::vector<glm::vec3> points, float duration,
                       PathType type = PathType::CatmullRom, int subdivisions = 10, Space space = Space::World);
    // To the given Euler angles by the shortest way.
    static Handle Rotate(Transform* target, glm::vec3 eulerDegrees, float duration, Space space = Space::World);
    static Handle Custom(float duration, Begin begin);

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetIgnoreTimeScale(bool ignore);
    // Binds the tween to an object: it ends, without completing, when the object is destroyed.
    Tween& SetTarget(const Object* target);
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween; with complete, it first jumps to its end and runs the completion callback.
    void Kill(bool complete = false);
    bool IsActive() const { return !ended_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }

    // Every running tween, or those bound to one object; they return how many they stopped.
    static int KillAll(bool complete = false);
    static int KillTarget(const Object* target, bool complete = false);
    static int activeCount();

    Tween(float duration, Begin begin);

private:
    friend class TweenRunner;
    void Advance(float dt);
    void Finish(bool complete);
    bool TargetGone() const;

    float duration_;
    float delay_ = 0.0f;
    double elapsed_ = 0.0;  // sums of frame times; double keeps them from drifting
    double waited_ = 0.0;
    Ease ease_ = Ease::OutQuad;
    bool ignoreTimeScale_ = false;
    bool ended_ = false;
    bool completed_ = false;
    long createdFrame_ = 0;
    const Object* target_ = nullptr;
    std::shared_ptr<Lifeline> targetLife_;
    Begin begin_;
    Apply apply_;
    std::function<void()> onComplete_;
};

}  // namespace engine
