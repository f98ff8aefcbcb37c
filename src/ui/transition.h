#pragma once
// A transition: a named timeline of property changes on a component and its children.
// Each key changes one property of one target from its value at the start (or "from") to
// "to" over a duration; a key with no duration sets the value at its time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace ui {

class UIComponent;
class UIObject;

enum class TransitionProperty { X, Y, Alpha, ScaleX, ScaleY, Scale, Visible };
enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, BackOut };

struct TransitionKey {
    std::string target;  // child path in the owner; empty = the owner itself
    TransitionProperty property = TransitionProperty::Alpha;
    float time = 0;      // seconds from the start
    float duration = 0;  // 0: set at time
    std::optional<float> from;
    float to = 0;
    Ease ease = Ease::Linear;
};

class Transition {
public:
    Transition(UIComponent* owner, std::string name, std::vector<TransitionKey> keys);
    ~Transition();

    const std::string& name() const { return name_; }
    // times: how many runs (-1 = until stopped); delay: seconds before the first run.
    void Play(int times = 1, float delay = 0, std::function<void()> onComplete = {});
    void Play(std::function<void()> onComplete) { Play(1, 0, std::move(onComplete)); }
    // Ends the run; setToComplete leaves every property at its final value.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return playing_; }
    float totalDuration() const;

    // Advanced by the UI toolkit once per frame (unscaled time).
    void Advance(float dt);

private:
    void Apply(float t);
    UIObject* Target(const TransitionKey& key) const;
    void Finish(bool setToComplete, bool processCallback);

    UIComponent* owner_;
    std::string name_;
    std::vector<TransitionKey> keys_;
    std::vector<float> startValues_;
    bool playing_ = false;
    int timesLeft_ = 0;
    float elapsed_ = 0;
    float delay_ = 0;
    std::function<void()> onComplete_;
    std::shared_ptr<engine::Lifeline> ownerLife_;
};

}  // namespace ui
