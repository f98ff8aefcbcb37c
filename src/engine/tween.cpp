/*
 * Runs timed animations: the factories make a Tween and hand it to the world's TweenRunner, which
 * advances it in the Tweens phase of each frame. Once the delay is over, begin_ reads the starting
 * value and returns the function kept in apply_, which is then called with the eased fraction. A
 * tween that ends is only flagged, and the runner removes it after its loop, so callbacks may
 * start or kill tweens during a step.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/service.h"
#include "engine/world.h"

namespace engine {

// Holds the running tweens of the world and advances them in the tweens phase.
class TweenRunner : public Component {
public:
    static constexpr const char* kObjectName = "[Tweens]";

    void Awake() override {
        // The hook captures this, so OnDestroy has to remove it before the runner goes.
        hook_ = World::Current().AddFrameHook(FramePhase::Tweens, [this] { Step(); });
    }
    void OnDestroy() override {
        World::Current().RemoveFrameHook(hook_);
        // Handles kept elsewhere then read as ended, and a later Kill on them returns at once.
        for (auto& t : tweens_) t->ended_ = true;  // the world goes; nothing completes
        tweens_.clear();
    }

    void Add(Tween::Handle t) { tweens_.push_back(std::move(t)); }

    // Returns how many tweens it ended itself; one already ended by an earlier callback in the
    // loop is not counted. Tweens started by those callbacks are not in the snapshot and keep
    // running, even when all is set.
    int KillMatching(const Object* target, bool all, bool complete) {
        int n = 0;
        auto snapshot = tweens_;  // completion callbacks may start or stop tweens
        for (auto& t : snapshot)
            if (!t->ended_ && (all || t->target_ == target)) {
                t->Kill(complete);
                ++n;
            }
        Prune();
        return n;
    }

    int active() const {
        return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->ended_; }));
    }

private:
    void Step() {
        const TimeState& time = World::Current().time();
        // Away, everything stands still; a time scale of 0 stops only the tweens that follow it.
        bool away = World::Current().pausedFor(PauseReason::Away);
        // The copied handles also keep each tween alive through its own turn, whatever a callback
        // does to the list.
        auto snapshot = tweens_;
        for (auto& t : snapshot) {
            // A tween made this frame waits for the next one, so it is not charged for time that
            // passed before it existed.
            if (t->ended_ || t->createdFrame_ == time.frameCount || (away && t->ignoreTimeScale_)) continue;
            if (t->TargetGone()) {
                // Ends without the completion callback, and without applying a value to the lost
                // target.
                t->Finish(false);
                continue;
            }
            t->Advance(t->ignoreTimeScale_ ? time.unscaledDeltaTime : time.deltaTime);
        }
        Prune();
    }
    void Prune() {
        std::erase_if(tweens_, [](const auto& t) { return t->ended_; });
    }

    int hook_ = 0;
    std::vector<Tween::Handle> tweens_;
};

float EaseValue(Ease ease, float t) {
    // Input is held to 0..1, but the result may leave that range: InBack at 0.5 gives 2.70158 *
    // 0.125 - 1.70158 * 0.25, about -0.088. Setters must cope with values outside their two ends.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                            : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    }
    return t;
}

// Samples a Catmull-Rom curve through all the points, giving (n - 1) * pieces + 1 samples: 4
// points with 10 subdivisions make 31. Linear paths and those of fewer than two points come back
// unchanged.
std::vector<glm::vec3> SamplePath(const std::vector<glm::vec3>& p, PathType type, int subdivisions) {
    if (p.size() < 2 || type == PathType::Linear) return p;
    int pieces = std::max(1, subdivisions);
    size_t n = p.size();
    // The ends are continued by reflection so that the curve leaves and enters them smoothly.
    auto at = [&](long i) {
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= static_cast<long>(n)) return 2.0f * p[n - 1] - p[n - 2];
        return p[static_cast<size_t>(i)];
    };
    std::vector<glm::vec3> out;
    for (size_t s = 0; s + 1 < n; ++s) {
        long i = static_cast<long>(s);
        glm::vec3 a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        // u stops short of 1 because a segment's end is the next one's start; the very last point
        // is added after the loops.
        for (int k = 0; k < pieces; ++k) {
            float u = static_cast<float>(k) / static_cast<float>(pieces);
            float u2 = u * u, u3 = u2 * u;
            out.push_back(0.5f * (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                                  (3.0f * b - a - 3.0f * c + d) * u3));
        }
    }
    out.push_back(p.back());
    return out;
}

namespace {
glm::vec3 PositionOf(Transform* t, Space s) { return s == Space::Local ? t->localPosition() : t->position(); }
void PlaceAt(Transform* t, Space s, glm::vec3 p) {
    if (s == Space::Local) t->SetLocalPosition(p);
    else t->SetPosition(p);
}

// A point at a fraction of a polyline's length.
glm::vec3 AlongPolyline(const std::vector<glm::vec3>& pts, const std::vector<float>& lengths, float f) {
    // lengths holds running totals, starting at 0. Points 3 and then 1 apart give {0, 3, 4}: f =
    // 0.5 wants 2, the search stops at index 1, and u is 2/3 of the first segment. A path without
    // length cannot be divided, so it waits at the front and jumps to the back at 1.
    if (pts.size() == 1 || lengths.back() <= 0) return f < 1.0f ? pts.front() : pts.back();
    float want = f * lengths.back();
    auto it = std::lower_bound(lengths.begin(), lengths.end(), want);
    // f = 0 lands here too; the step keeps i - 1 inside the array.
    if (it == lengths.begin()) ++it;  // before the start (an overshooting ease)
    if (it == lengths.end()) --it;    // past the end
    size_t i = static_cast<size_t>(it - lengths.begin());
    float seg = lengths[i] - lengths[i - 1];
    // u may fall outside 0..1, and mix then carries on along the end segment: with totals {0, 3,
    // 4}, f = 1.1 wants 4.4 and u is 1.4.
    float u = seg > 0 ? (want - lengths[i - 1]) / seg : 1.0f;
    return glm::mix(pts[i - 1], pts[i], u);
}
}  // namespace

// A negative duration becomes 0, and such a tween finishes on its first advance after the delay.
Tween::Tween(float duration, Begin begin) : duration_(std::max(0.0f, duration)), begin_(std::move(begin)) {}

Tween::Handle Tween::Custom(float duration, Begin begin) {
    auto t = std::make_shared<Tween>(duration, std::move(begin));
    if (!World::Exists()) {
        // With no world there is nothing to advance it, so the caller gets a valid handle that is
        // already ended and never calls begin.
        t->ended_ = true;
        return t;
    }
    t->createdFrame_ = World::Current().time().frameCount;
    // The runner keeps its own handle, so the caller may drop the returned one.
    WorldService<TweenRunner>::Get()->Add(t);
    return t;
}

// No target is set here: a setter that uses an object needs SetTarget, or the tween goes on
// calling it after the object is destroyed.
Tween::Handle Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Custom(duration, [=] { return Apply([=](float e) { setter(from + (to - from) * e); }); });
}

Tween::Handle Tween::Vector3(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> setter) {
    return Custom(duration, [=] { return Apply([=](float e) { setter(from + (to - from) * e); }); });
}

Tween::Handle Tween::Move(Transform* target, glm::vec3 to, float duration, Space space) {
    auto t = Custom(duration, [=] {
        // Read when the motion begins, not when the tween is made, so movement during the delay is
        // taken into account.
        glm::vec3 from = PositionOf(target, space);
        return Apply([=](float e) { PlaceAt(target, space, from + (to - from) * e); });
    });
    // Ties the tween to the transform's life, so Step ends it instead of moving a destroyed
    // transform.
    t->SetTarget(target);
    return t;
}

Tween::Handle Tween::MoveY(Transform* target, float to, float duration, Space space) {
    auto t = Custom(duration, [=] {
        float from = PositionOf(target, space).y;
        return Apply([=](float e) {
            // Read afresh each time, so other code can move x and z while this tween drives y.
            glm::vec3 p = PositionOf(target, space);
            p.y = from + (to - from) * e;
            PlaceAt(target, space, p);
        });
    });
    t->SetTarget(target);
    return t;
}

Tween::Handle Tween::Path(Transform* target, std::vector<glm::vec3> points, float duration, PathType type,
                          int subdivisions, Space space) {
    // Sampled once and shared, so copies of the closures copy a pointer and not the points. The
    // motion starts at the first point, wherever the target stands.
    auto samples = std::make_shared<std::vector<glm::vec3>>(SamplePath(points, type, subdivisions));
    auto t = Custom(duration, [=] {
        // An empty path moves nothing but still lasts its duration and completes.
        if (samples->empty()) return Apply([](float) {});
        auto lengths = std::make_shared<std::vector<float>>(1, 0.0f);
        for (size_t i = 1; i < samples->size(); ++i)
            lengths->push_back(lengths->back() + glm::length((*samples)[i] - (*samples)[i - 1]));
        return Apply([=](float e) { PlaceAt(target, space, AlongPolyline(*samples, *lengths, e)); });
    });
    t->SetTarget(target);
    return t;
}

Tween::Handle Tween::Rotate(Transform* target, glm::vec3 eulerDegrees, float duration, Space space) {
    glm::quat to = EulerRotation(eulerDegrees);
    auto t = Custom(duration, [=] {
        glm::quat from = space == Space::Local ? target->localRotation() : target->rotation();
        return Apply([=](float e) {
            // A turn of 270 degrees therefore goes 90 the other way, and one of 360 shows no
            // motion.
            glm::quat q = glm::slerp(from, to, e);  // slerp takes the shorter arc
            if (space == Space::Local) target->SetLocalRotation(q);
            else target->SetRotation(q);
        });
    });
    t->SetTarget(target);
    return t;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    ignoreTimeScale_ = ignore;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    target_ = target;
    // TargetGone reads only the lifeline, since target_ may point to an object that is gone by
    // then.
    targetLife_ = target ? target->lifeline() : nullptr;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

bool Tween::TargetGone() const { return targetLife_ && !targetLife_->alive; }

void Tween::Advance(float dt) {
    // Frame times are floats: what is this close to the end counts as the end.
    constexpr double kSlack = 1e-5;
    double step = dt;
    if (waited_ < delay_) {
        waited_ += step;
        if (waited_ + kSlack < delay_) return;
        // With a delay of 0.5, 0.49 waited and a frame of 0.03, the motion gets 0.02. The lower
        // bound of 0 covers a wait accepted by the slack just before the delay is full.
        step = std::max(0.0, waited_ - delay_);  // what is left of this frame after the delay
        waited_ = delay_;
    }
    if (!apply_) apply_ = begin_();
    elapsed_ = std::min<double>(duration_, elapsed_ + step);
    bool done = elapsed_ + kSlack >= duration_;
    // Passing exactly 1 when done lands on the end value and avoids dividing by a duration of 0.
    apply_(EaseValue(ease_, done ? 1.0f : static_cast<float>(elapsed_ / duration_)));
    if (done) Finish(true);
}

void Tween::Finish(bool complete) {
    if (ended_) return;
    // Set before the callback, so a Kill from inside it does nothing.
    ended_ = true;
    if (!complete) return;
    completed_ = true;
    if (onComplete_) {
        auto callback = std::move(onComplete_);  // it may drop the last handle to this tween
        callback();
    }
}

void Tween::Kill(bool complete) {
    if (ended_) return;
    if (complete && !TargetGone()) {
        // Killed before its first advance, a tween has no apply_ yet; it must begin here to reach
        // its end value, skipping any delay left.
        if (!apply_) apply_ = begin_();
        elapsed_ = duration_;
        apply_(EaseValue(ease_, 1.0f));
    }
    // Tested again because applying the end value may itself destroy the target, and then the
    // callback is not run.
    Finish(complete && !TargetGone());
}

int Tween::KillAll(bool complete) {
    TweenRunner* r = WorldService<TweenRunner>::Find();
    return r ? r->KillMatching(nullptr, true, complete) : 0;
}

int Tween::KillTarget(const Object* target, bool complete) {
    TweenRunner* r = WorldService<TweenRunner>::Find();
    // A null target is turned away, as it would match every tween that has none.
    return r && target ? r->KillMatching(target, false, complete) : 0;
}

int Tween::activeCount() {
    TweenRunner* r = WorldService<TweenRunner>::Find();
    return r ? r->active() : 0;
}

}  // namespace engine
