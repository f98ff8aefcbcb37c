/*
 * Drives the frame: time, web completions, input, starts, fixed steps, updates, routines,
 * destruction, scene changes and drawing, in the order Frame lists them. Game callbacks may
 * create, stop or destroy things in the middle of a pass, so the passes work on snapshots or
 * indexes, and removal leaves an empty slot instead of shifting a list. Destruction therefore has
 * stages: ScheduleDestroy queues, RunDestroys runs the callbacks and moves the dead to graveyard_,
 * and Compact frees them at the end of the frame. Lifelines tell whether a raw pointer kept in a
 * queue still points to something alive.
 */
#include "engine/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine_state.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/web.h"

namespace engine {
namespace {
World* g_current = nullptr;  // which world the process runs: the one thing above every world
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

World::World() : input_(std::make_unique<Input>()) {
    if (g_current) Log::Error("a second World was created; the newest one is current");
    // Set before the SceneManager is made, so its constructor can already reach this world through
    // Current().
    g_current = this;
    scenes_ = std::make_unique<SceneManager>(*this);
}

// Routines end while their owners still exist, then the object trees get their OnDisable and
// OnDestroy calls, and only then is memory freed. g_current is cleared last, so code run by any of
// these steps can still call Current().
World::~World() {
    for (auto& r : routines_) r->Finish();
    routines_.clear();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform()->parent()) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    graveyard_.clear();
    objects_.clear();
    scenes_.reset();
    while (!owned_.empty()) {  // each dropped outside the list, which its destructor may use
        std::shared_ptr<void> last = std::move(owned_.back().second);
        owned_.pop_back();
        last.reset();
    }
    // A newer world may have taken over as current; it must stay so.
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    if (!g_current) {
        // Engine code ran before a world was made or after it went: a fault of the caller.
        std::fputs("engine::World::Current(): no World is running; make one before using the engine\n", stderr);
        std::abort();
    }
    return *g_current;
}
bool World::Exists() { return g_current != nullptr; }

// Each reason is its own bit, so the world stays paused until the last one is cleared: with two
// set, clearing one changes nothing and logs nothing.
void World::SetPaused(PauseReason reason, bool paused) {
    bool was = this->paused();
    if (paused) pauseReasons_ |= Bit(reason);
    else pauseReasons_ &= ~Bit(reason);
    if (was != this->paused()) Log::Info(this->paused() ? "World paused" : "World resumed");
}

void World::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == screenWidth_ && height == screenHeight_)) return;
    screenWidth_ = width;
    screenHeight_ = height;
    // Called from a copy, so a listener may add or remove listeners; one removed during this pass
    // is still called in it.
    auto listeners = screenListeners_;
    for (auto& [id, fn] : listeners) fn(width, height);
}

int World::AddScreenListener(std::function<void(int, int)> listener) {
    int id = nextHookId_++;
    screenListeners_.emplace(id, std::move(listener));
    return id;
}
void World::RemoveScreenListener(int id) { screenListeners_.erase(id); }

int World::AddFrameHook(FramePhase phase, std::function<void()> hook, int order) {
    int id = nextHookId_++;
    Hook h{id, phase, order, std::move(hook)};
    // Sorted by phase, then order. upper_bound places a new hook after its equals, so with orders
    // 0 and 5 present, another 0 lands between them and hooks of equal order run as they were
    // added.
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks_.insert(at, std::move(h));
    return id;
}

void World::RemoveFrameHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;  // removed after the running pass
    compactNeeded_ = true;
}

void World::RunHooks(FramePhase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn;  // a hook may add or remove hooks
        fn();
    }
}

void World::Frame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    TimeState& t = time_;
    t.frameCount += 1;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    // A pause stops scaled time only. With realDelta 0.02 and timeScale 0.5, deltaTime is 0.01, or
    // 0 while paused; unscaledTime and realtime gain 0.02 in both cases.
    t.deltaTime = paused() ? 0.0f : static_cast<float>(realDelta * t.timeScale);
    t.unscaledTime += realDelta;
    t.realtime += realDelta;
    t.time += t.deltaTime;

    WebRequest::PollAll();
    PlayerPrefs::DeliverSaves();
    input_->Dispatch(paused());
    RunHooks(FramePhase::Input);
    RunStarts();
    RunFixed();
    RunUpdates();
    RunRoutines(false);
    RunHooks(FramePhase::Timers);
    RunHooks(FramePhase::Tweens);
    // After updates, routines and tweens, so what they destroyed is gone before drawing. Whatever
    // a later step schedules waits for the next frame.
    RunDestroys();
    scenes_->Step();
    RunHooks(FramePhase::Draw);
    RunHooks(FramePhase::EndOfFrame);
    RunRoutines(true);
    Compact();
    Log::Flush();
}

void World::RunStarts() {
    // Starts queued by other starts run in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // A copy, since Start may grow the queue and move its storage. The lifeline is checked
        // before the component is touched, because it may be dead by now. One that is inactive
        // here leaves the queue unstarted and needs another QueueStart.
        auto [c, life] = pendingStart_[i];
        if (!life->alive || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void World::RunFixed() {
    TimeState& t = time_;
    if (t.fixedDeltaTime <= 0) return;
    int steps = 0;
    while (t.fixedTime + t.fixedDeltaTime <= t.time && steps < kMaxFixedStepsPerFrame) {
        t.fixedTime += t.fixedDeltaTime;
        ++steps;
        // Components tracked during this step join at the next one. Destroyed ones turn into null
        // in place, so the indexes hold.
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = behaviours_[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
    }
    // With a step of 0.125, eight steps cover 1 second: after a 3 second frame the other 2 are
    // skipped, so one slow frame does not burden the following ones.
    if (steps == kMaxFixedStepsPerFrame) t.fixedTime = t.time;  // drop what cannot be caught up
}

void World::RunUpdates() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

bool World::Due(RoutineState& s, bool endOfFrame) const {
    const TimeState& t = time_;
    // End-of-frame waits belong to the second routine pass alone and ignore suspendFrame, so a
    // wait begun during updates ends in the same frame. The other kinds belong to the first pass
    // and need a later frame: suspended in frame 7, they resume in frame 8 at the earliest.
    if (s.wait.kind == Wait::Kind::EndOfFrame) return endOfFrame;
    if (endOfFrame || t.frameCount <= s.suspendFrame) return false;
    switch (s.wait.kind) {
        case Wait::Kind::NextFrame: return true;
        case Wait::Kind::ScaledSeconds: return t.time >= s.target;
        case Wait::Kind::RealSeconds: return t.realtime >= s.target;
        case Wait::Kind::Until: return !s.wait.condition || s.wait.condition();
        case Wait::Kind::EndOfFrame: break;
    }
    return false;
}

// While running is set, StopRoutine and its siblings only mark the routine stopped; Finish waits
// until the coroutine has returned here, so it is never ended beneath its own running code.
void World::Resume(const std::shared_ptr<RoutineState>& s) {
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->stopped || s->handle.done()) s->Finish();
}

void World::RunRoutines(bool endOfFrame) {
    // Resumed routines may start others, which grows routines_. The newcomers have already run to
    // their first wait and are looked at in the next pass.
    auto snapshot = routines_;
    for (auto& s : snapshot) {
        if (s->finished) continue;
        if (s->stopped || !s->OwnerAlive()) {
            s->Finish();
            continue;
        }
        if (Due(*s, endOfFrame)) Resume(s);
    }
    std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine) return {};
    if (owner && (!owner->IsAlive() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy())) {
        Log::Warning("a routine cannot start on an inactive or destroyed object");
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->handle = routine.Release();
    s->handle.promise().state = s.get();
    s->owner = owner;
    if (owner) s->ownerLife = owner->lifeline();
    s->suspendFrame = time_.frameCount;
    // Listed before its first run, so a StopRoutines call made from inside that run finds it. The
    // routine runs to its first wait before the caller gets the handle, which may thus be finished
    // already.
    routines_.push_back(s);
    Resume(s);
    return RoutineHandle(s);
}

RoutineHandle World::StartDetached(Routine routine) { return StartRoutine(nullptr, std::move(routine)); }

void World::StopRoutine(const RoutineHandle& handle) {
    auto s = handle.state().lock();
    if (!s || s->finished) return;
    s->stopped = true;
    if (!s->running) s->Finish();
}

void World::StopRoutines(const Component* owner) {
    for (auto& s : routines_) {
        if (s->owner != owner || s->finished) continue;
        s->stopped = true;
        if (!s->running) s->Finish();
    }
}

void World::StopRoutinesOf(const GameObject* object) {
    for (auto& s : routines_) {
        if (!s->owner || s->finished || s->owner->gameObject() != object) continue;
        s->stopped = true;
        if (!s->running) s->Finish();
    }
}

std::size_t World::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

GameObject* World::Adopt(std::unique_ptr<GameObject> object) {
    // Only the owning pointer moves when the vector grows, so the returned raw pointer stays
    // valid.
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

void World::Track(Component* component) { behaviours_.push_back(component); }

void World::QueueStart(Component* component) { pendingStart_.emplace_back(component, component->lifeline()); }

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->destroying_ && !o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

void World::ScheduleDestroy(Object* target) { pendingDestroyRefs_.emplace_back(target, target->lifeline()); }

void World::RunDestroys() {
    // Destroying can schedule more destruction (a step's own Destroy calls).
    while (!pendingDestroyRefs_.empty()) {
        // Taken out of the queue first, because OnDestroy may schedule more. An object queued
        // twice is destroyed once: the first time clears its alive flag.
        auto batch = std::move(pendingDestroyRefs_);
        pendingDestroyRefs_.clear();
        for (auto& [target, life] : batch)
            if (life->alive) DestroyNow(target);
    }
}

void World::DestroyNow(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->destroying_) return;
        DestroyTree(go);
        Unlink(go);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        // An object cannot do without its transform, so destroying the transform destroys the
        // whole object.
        if (dynamic_cast<Transform*>(c)) {
            DestroyNow(c->gameObject());
            return;
        }
        GameObject* go = c->gameObject();
        DestroyComponent(c);
        auto& list = go->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                graveyard_.push_back(std::move(*it));
                list.erase(it);
                break;
            }
    }
}

void World::DestroyComponent(Component* c) {
    if (c->destroying_) return;
    // Set before the callbacks, so a Destroy call from within them cannot run them twice. alive
    // drops last, so they still see a live component, and routines stop after OnDestroy so that
    // any started there end too.
    c->destroying_ = true;
    if (c->awoken_ && c->enabled_ && c->gameObject()->activeInHierarchy()) c->OnDisable();
    if (c->awoken_) c->OnDestroy();
    StopRoutines(c);
    std::replace(behaviours_.begin(), behaviours_.end(), c, static_cast<Component*>(nullptr));
    compactNeeded_ = true;
    c->lifeline()->alive = false;
}

void World::DestroyTree(GameObject* go) {
    go->destroying_ = true;
    // Children go first, then the components from last to first. The transform is marked dead
    // after them, so their callbacks can still use it.
    auto kids = go->transform()->children();
    for (Transform* child : kids) DestroyTree(child->gameObject());
    for (size_t i = go->components_.size(); i-- > 0;) {
        Component* c = go->components_[i].get();
        if (c != go->transform()) DestroyComponent(c);
    }
    go->transform()->destroying_ = true;
    go->transform()->lifeline()->alive = false;
    go->lifeline()->alive = false;
}

void World::Unlink(GameObject* go) {
    if (Transform* p = go->transform()->parent()) std::erase(p->children_, go->transform());
    go->transform()->parent_ = nullptr;
    // Move the whole tree to the graveyard; it is freed after the frame.
    std::vector<GameObject*> tree{go};
    // The list grows as it is walked, gathering children level by level. Only the top is cut from
    // its parent; links inside the tree are needed to find the rest.
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* c : tree[i]->transform()->children()) tree.push_back(c->gameObject());
    for (GameObject* dead : tree)
        for (auto& o : objects_)
            if (o.get() == dead) {
                graveyard_.push_back(std::move(o));
                break;
            }
    compactNeeded_ = true;
}

void World::DestroyScene(int sceneHandle) {
    // Children go with their root, whatever scene they carry themselves. A root already destroyed
    // by an earlier one's callbacks is still in memory, and DestroyNow skips it.
    for (GameObject* root : Roots())
        if (root->scene_ == sceneHandle && !root->persistent_) DestroyNow(root);
}

void World::Compact() {
    if (!compactNeeded_) return;
    // Cleared first, so that a removal made by a destructor below asks for another pass next
    // frame.
    compactNeeded_ = false;
    std::erase(behaviours_, nullptr);
    std::erase_if(objects_, [](const auto& o) { return !o; });
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
    graveyard_.clear();
}

}  // namespace engine
