#pragma once
// The running engine: every scene object, the loaded scene, time, routines and the frame loop.
//
// One frame: platform events and input -> pending start steps -> fixed steps -> per-frame
// steps -> routines -> timers hook -> tweens hook -> deferred destruction and scene activation
// -> drawing -> end-of-frame routines.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Object;
class GameObject;
class Component;
class Canvas;
class Input;
class SceneManager;
struct Lifeline;

enum class FramePhase {
    Input,      // after platform events are queued: UI toolkit first, then scene handlers
    Timers,     // UI toolkit repeating timers
    Tweens,
    Draw,       // draws onto World::canvas() when there is one
    EndOfFrame  // after drawing, before end-of-frame routines
};

// Why the world stands still, as a phone pauses an app: a video covers the game, or the window
// is away (hidden, minimised, unfocused). The world is paused while any reason is held.
enum class PauseReason { Video, Away };

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    long frameCount = 0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The one live world; created by the front end or a test harness.
    static World& Current();
    static bool Exists();

    // Runs one frame. realDelta is the measured (or fixed, headless) frame time in seconds.
    void Frame(double realDelta);

    TimeState& time() { return time_; }

    // While paused, scaled time and the scaled frame delta stand still (so do routines waiting
    // on game time and fixed steps), and input goes only to handlers on top of the game
    // (Input::kOnTop). Real time, real-time waits and per-frame steps go on.
    void SetPaused(PauseReason reason, bool paused);
    bool paused() const { return pauseReasons_ != 0; }
    bool pausedFor(PauseReason reason) const { return (pauseReasons_ & Bit(reason)) != 0; }
    Input& input() { return *input_; }
    SceneManager& scenes() { return *scenes_; }

    // The drawing surface of this frame; empty when nothing draws (headless without screenshot).
    Canvas* canvas() const { return canvas_; }
    void SetCanvas(Canvas* canvas) { canvas_ = canvas; }
    // Screen size in pixels.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);
    // Called with the new size whenever the screen changes.
    int AddScreenListener(std::function<void(int, int)> listener);
    void RemoveScreenListener(int id);

    int AddFrameHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveFrameHook(int id);

    // State kept for the life of this world, one of each type, made on first use (the UI
    // package registry, the settings store); dropped, newest first, once its objects are gone.
    template <class T>
    T& Owned();
    // The state Owned<T>() made, or null when nothing has asked for it yet.
    template <class T>
    T* Existing();

    // Root objects of the loaded scenes and the persistent ones, in creation order.
    std::vector<GameObject*> Roots() const;
    int activeScene() const { return activeScene_; }

    // Object bookkeeping, used by GameObject and the scene manager.
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    void QueueStart(Component* component);
    void Track(Component* component);  // joins the per-frame steps
    void ScheduleDestroy(Object* target);
    void DestroyNow(Object* target);
    void DestroyScene(int sceneHandle);  // every non-persistent object of that scene
    int NewSceneHandle() { return ++lastScene_; }
    void SetActiveScene(int handle) { activeScene_ = handle; }
    std::size_t objectCount() const { return objects_.size(); }

    // Routines.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(const Component* owner);
    void StopRoutinesOf(const GameObject* object);
    // Starts a routine owned by nobody (ends only by itself or with the world).
    RoutineHandle StartDetached(Routine routine);
    std::size_t routineCount() const;

private:
    friend struct Routine::WaitAwaiter;
    friend struct Routine::promise_type;
    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    static unsigned Bit(PauseReason reason) { return 1u << static_cast<unsigned>(reason); }
    void RunHooks(FramePhase phase);
    void RunStarts();
    void RunFixed();
    void RunUpdates();
    void RunRoutines(bool endOfFrame);
    void RunDestroys();
    void Resume(const std::shared_ptr<RoutineState>& state);
    bool Due(RoutineState& state, bool endOfFrame) const;
    void Unlink(GameObject* object);
    void DestroyTree(GameObject* object);
    void DestroyComponent(Component* component);
    void Compact();

    TimeState time_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SceneManager> scenes_;
    Canvas* canvas_ = nullptr;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    std::map<int, std::function<void(int, int)>> screenListeners_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // empty slots are compacted after each frame
    std::vector<std::pair<Component*, std::shared_ptr<Lifeline>>> pendingStart_;
    std::vector<std::pair<Object*, std::shared_ptr<Lifeline>>> pendingDestroyRefs_;
    std::vector<std::unique_ptr<Object>> graveyard_;  // freed once no step can be using them
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    int lastScene_ = 1;
    int activeScene_ = 1;
    bool compactNeeded_ = false;
    unsigned pauseReasons_ = 0;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> owned_;  // a key per type, its state
};

template <class T>
const char* OwnedKey() {
    static const char key = 0;  // one address per type
    return &key;
}

template <class T>
T* World::Existing() {
    for (auto& [k, state] : owned_)
        if (k == OwnedKey<T>()) return static_cast<T*>(state.get());
    return nullptr;
}

template <class T>
T& World::Owned() {
    if (T* state = Existing<T>()) return *state;
    owned_.emplace_back(OwnedKey<T>(), std::make_shared<T>());
    return *static_cast<T*>(owned_.back().second.get());
}

// A value of T kept for the life of the running world, one per Key: a type of the owner's own,
// so that two owners of the same T stay apart.
template <class Key, class T>
T& WorldValue() {
    struct Slot {
        T value;
    };
    return World::Current().Owned<Slot>().value;
}

}  // namespace engine
