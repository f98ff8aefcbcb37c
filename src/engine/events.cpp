/*
 * Keeps the registered handlers in a table that belongs to the current world, as one list per
 * event name in registration order. A send works on the copy Snapshot makes of the matching
 * entries, so handlers may register or unregister while it runs. Every removal therefore does two
 * things: it takes the entry out of the table and sets its removed flag, which Deliver checks
 * before each call.
 */
#include "engine/events.h"

#include <memory>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
// Listener is private to the dispatcher; the table lives here.
namespace {
struct Listeners {
    // Holds Listener objects under shared_ptr<void>, since that type cannot be named here. The
    // casts back are valid only while Add is the one place that fills the lists.
    std::map<std::string, std::vector<std::shared_ptr<void>>> byEvent;
    int nextId = 1;
};
Listeners& State() { return World::Current().Owned<Listeners>(); }
std::map<std::string, std::vector<std::shared_ptr<void>>>& Table() { return State().byEvent; }
int& NextId() { return State().nextId; }
}  // namespace

// Ids come from one counter for all events, so an id alone finds its entry. A handler added during
// a send of the same event first runs at the next send.
int EventDispatcher::Add(const std::string& event, const GameObject* target, const void* owner,
                         const std::type_info& signature, std::any handler) {
    auto l = std::make_shared<Listener>(Listener{NextId()++, target, owner, &signature, std::move(handler), false});
    Table()[event].push_back(l);
    return l->id;
}

void EventDispatcher::RemoveListener(int id) {
    for (auto& [name, list] : Table())
        std::erase_if(list, [id](const std::shared_ptr<void>& p) {
            auto* l = static_cast<Listener*>(p.get());
            if (l->id != id) return false;
            // A snapshot may still hold this entry: if handler A removes B during a send, B is
            // skipped through this flag although it is in the copy.
            l->removed = true;
            return true;
        });
}

void EventDispatcher::RemoveListener(const std::string& event, const void* owner) {
    auto it = Table().find(event);
    if (it == Table().end()) return;
    std::erase_if(it->second, [owner](const std::shared_ptr<void>& p) {
        auto* l = static_cast<Listener*>(p.get());
        if (l->owner != owner) return false;
        l->removed = true;
        return true;
    });
}

void EventDispatcher::RemoveOwner(const void* owner) {
    for (auto& [name, list] : Table())
        std::erase_if(list, [owner](const std::shared_ptr<void>& p) {
            auto* l = static_cast<Listener*>(p.get());
            if (l->owner != owner) return false;
            l->removed = true;
            return true;
        });
}

bool EventDispatcher::HasListener(const std::string& event) {
    auto it = Table().find(event);
    // Removals can leave an empty list under the name, so finding the key is not enough. Handlers
    // aimed at one object count too.
    return it != Table().end() && !it->second.empty();
}

std::vector<std::shared_ptr<EventDispatcher::Listener>> EventDispatcher::Snapshot(const std::string& event,
                                                                                    const GameObject* target) {
    std::vector<std::shared_ptr<Listener>> out;
    auto it = Table().find(event);
    if (it == Table().end()) return out;
    for (auto& p : it->second) {
        auto l = std::static_pointer_cast<Listener>(p);
        // An exact match: a plain send passes null and reaches only handlers without a target, and
        // a targeted send skips those.
        if (l->target == target) out.push_back(l);
    }
    return out;
}

void EventDispatcher::Mismatch(const std::string& event) {
    Log::Error("event \"" + event + "\" sent with arguments its handler does not take");
}

void EventDispatcher::Clear() {
    for (auto& [name, list] : Table())
        for (auto& p : list) static_cast<Listener*>(p.get())->removed = true;
    Table().clear();
}

}  // namespace engine
