#pragma once
// The global event dispatcher: handlers by event name with zero to three typed arguments,
// delivered synchronously in registration order; plus a channel aimed at one scene object.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;

class EventDispatcher {
public:
    // owner names who registered (any pointer; usually the page or component), so that it can
    // unregister without keeping ids. Returns an id for RemoveListener.
    // Args are named explicitly (AddListener<int>(...)); the handler may be any callable.
    template <class... Args>
    static int AddListener(const std::string& event, const void* owner,
                           std::type_identity_t<std::function<void(Args...)>> handler) {
        static_assert(sizeof...(Args) <= 3, "at most three arguments");
        return Add(event, nullptr, owner, typeid(Signature<Args...>), std::any(std::move(handler)));
    }
    // The same, on the channel of one target object.
    template <class... Args>
    static int AddTargetListener(const GameObject* target, const std::string& event, const void* owner,
                                 std::type_identity_t<std::function<void(Args...)>> handler) {
        static_assert(sizeof...(Args) <= 3, "at most three arguments");
        return Add(event, target, owner, typeid(Signature<Args...>), std::any(std::move(handler)));
    }

    static void RemoveListener(int id);
    static void RemoveListener(const std::string& event, const void* owner);
    static void RemoveOwner(const void* owner);  // every registration of that owner
    static bool HasListener(const std::string& event);

    // Arguments are matched by their exact types; a handler registered with other types gets a
    // log line instead of the call.
    // Text literals travel as std::string.
    template <class... Args>
    static void Send(const std::string& event, Args... args) {
        Deliver<Carried<Args>...>(event, nullptr, args...);
    }
    template <class... Args>
    static void SendTo(const GameObject* target, const std::string& event, Args... args) {
        Deliver<Carried<Args>...>(event, target, args...);
    }

    static void Clear();

private:
    template <class... Args>
    struct Signature {};
    template <class T>
    using Carried = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>,
                                       std::string, std::decay_t<T>>;

    struct Listener {
        int id;
        const GameObject* target;
        const void* owner;
        const std::type_info* signature;
        std::any handler;
        bool removed;
    };

    static int Add(const std::string& event, const GameObject* target, const void* owner,
                   const std::type_info& signature, std::any handler);
    static std::vector<std::shared_ptr<Listener>> Snapshot(const std::string& event, const GameObject* target);
    static void Mismatch(const std::string& event);

    template <class... Args>
    static void Deliver(const std::string& event, const GameObject* target, const Args&... args) {
        for (auto& l : Snapshot(event, target)) {
            if (l->removed) continue;  // removed by an earlier handler of this send
            if (*l->signature != typeid(Signature<Args...>)) {
                Mismatch(event);
                continue;
            }
            std::any_cast<const std::function<void(Args...)>&>(l->handler)(args...);
        }
    }
};

}  // namespace engine
