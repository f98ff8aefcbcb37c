/*
 * Plays a list of timed keys, each moving one property of the owner or of a descendant found by
 * path. Play fixes the start value of each key and registers with the root, which then calls
 * Advance with the frame time. Advance turns elapsed time into a position in the run, and Apply
 * writes the eased values for that position. Finish is the common end for stopping, replaying and
 * running out.
 */
#include "ui/transition.h"

#include <algorithm>
#include <cmath>

#include "ui/component.h"
#include "ui/root.h"

namespace ui {
namespace {

float Eased(Ease e, float p) {
    switch (e) {
        case Ease::Linear: return p;
        case Ease::QuadIn: return p * p;
        case Ease::QuadOut: return p * (2 - p);
        case Ease::QuadInOut: return p < 0.5f ? 2 * p * p : -1 + (4 - 2 * p) * p;
        // Overshoots before settling: p = 0.5 already gives about 1.088, and p = 1 gives exactly
        // 1.
        case Ease::BackOut: {
            const float s = 1.70158f;
            float q = p - 1;
            return q * q * ((s + 1) * q + s) + 1;
        }
    }
    return p;
}

float Read(UIObject& o, TransitionProperty p) {
    switch (p) {
        case TransitionProperty::X: return o.x();
        case TransitionProperty::Y: return o.y();
        case TransitionProperty::Alpha: return o.alpha();
        case TransitionProperty::ScaleX: return o.scaleX();
        case TransitionProperty::ScaleY: return o.scaleY();
        case TransitionProperty::Scale: return o.scaleX();
        case TransitionProperty::Visible: return o.visible() ? 1.0f : 0.0f;
    }
    return 0;
}

void Write(UIObject& o, TransitionProperty p, float v) {
    switch (p) {
        case TransitionProperty::X: o.SetPosition(v, o.y()); break;
        case TransitionProperty::Y: o.SetPosition(o.x(), v); break;
        case TransitionProperty::Alpha: o.SetAlpha(v); break;
        case TransitionProperty::ScaleX: o.SetScale(v, o.scaleY()); break;
        case TransitionProperty::ScaleY: o.SetScale(o.scaleX(), v); break;
        case TransitionProperty::Scale: o.SetScale(v, v); break;
        // An eased value has to become a switch: a linear key from 0 to 1 shows the object from
        // its halfway point on.
        case TransitionProperty::Visible: o.SetVisible(v >= 0.5f); break;
    }
}

}  // namespace

Transition::Transition(UIComponent* owner, std::string name, std::vector<TransitionKey> keys)
    : owner_(owner), name_(std::move(name)), keys_(std::move(keys)), ownerLife_(owner ? owner->lifeline() : nullptr) {
    // Stable, so keys with equal times keep their given order. Play searches backwards through
    // this order and Apply writes in it, letting the later key win.
    std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

Transition::~Transition() {
    if (playing_) UIRoot::Untrack(this);
}

float Transition::totalDuration() const {
    float total = 0;
    for (auto& k : keys_) total = std::max(total, k.time + k.duration);
    return total;
}

UIObject* Transition::Target(const TransitionKey& key) const {
    // The lifeline is checked before owner_ is used, since the transition can outlive its
    // component.
    if (!ownerLife_ || !ownerLife_->alive) return nullptr;
    return key.target.empty() ? static_cast<UIObject*>(owner_) : owner_->GetChildByPath(key.target);
}

void Transition::Play(int times, float delay, std::function<void()> onComplete) {
    // Replaying drops the earlier run where it stands, without calling its completion callback.
    if (playing_) Finish(false, false);
    // Each key starts from its "from", else from where the previous key of the same property
    // left it, else from the value at the start.
    startValues_.assign(keys_.size(), 0);
    for (size_t i = 0; i < keys_.size(); ++i) {
        const TransitionKey& k = keys_[i];
        std::optional<float> prev;
        for (size_t j = i; j-- > 0;)
            if (keys_[j].target == k.target && keys_[j].property == k.property) {
                prev = keys_[j].to;
                break;
            }
        UIObject* target = Target(k);
        // Two X keys to 100 and then 300, without a "from" on an object at x = 20, start from 20
        // and 100.
        startValues_[i] = k.from ? *k.from : prev ? *prev : target ? Read(*target, k.property) : 0;
    }
    playing_ = true;
    // Zero counts as one run; a negative count never reaches zero in Advance and so repeats until
    // stopped.
    timesLeft_ = times == 0 ? 1 : times;
    elapsed_ = 0;
    delay_ = std::max(delay, 0.0f);
    onComplete_ = std::move(onComplete);
    UIRoot::Track(this);
    if (delay_ <= 0) Apply(0);
}

void Transition::Stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    Finish(setToComplete, processCallback);
}

void Transition::Finish(bool setToComplete, bool processCallback) {
    if (setToComplete) Apply(totalDuration());
    playing_ = false;
    UIRoot::Untrack(this);
    // The callback is moved out and called last, when the transition is already stopped and
    // untracked, so it may call Play again without its new state being overwritten.
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && done) done();
}

void Transition::Advance(float dt) {
    if (!playing_) return;
    elapsed_ += dt;
    if (elapsed_ < delay_) return;
    float total = totalDuration();
    float t = elapsed_ - delay_;
    if (t < total) {
        Apply(t);
        return;
    }
    if (timesLeft_ > 0 && --timesLeft_ == 0) {
        Finish(true, true);
        return;
    }
    Apply(total);  // one more run (or endless)
    // The excess carries into the next run: with a total of 1 and t = 1.25, the new run begins at
    // 0.25. Restarting from delay_ means the delay is waited out only before the first run.
    elapsed_ = delay_ + (total > 0 ? std::fmod(t - total, total) : 0);
    Apply(elapsed_ - delay_);
}

void Transition::Apply(float t) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        const TransitionKey& k = keys_[i];
        // A key whose time has not come writes nothing, so the property keeps what earlier keys or
        // other code gave it.
        if (t < k.time) continue;
        UIObject* target = Target(k);
        if (!target) continue;
        // A key without duration jumps straight to its end value; finished keys stay clamped at 1
        // and are written again on each call.
        float p = k.duration > 0 ? std::clamp((t - k.time) / k.duration, 0.0f, 1.0f) : 1.0f;
        float from = startValues_[i];
        Write(*target, k.property, from + (k.to - from) * Eased(k.ease, p));
    }
}

}  // namespace ui
