#pragma once
// A multicast event. Handlers run in subscription order on the caller's
// thread. A handler may subscribe or unsubscribe (itself or others) while the
// event is being raised: a handler removed during a raise is not called
// afterwards, one added during a raise is first called by the next raise.
// Raising allocates nothing.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler handler) {
        const EventToken token{++nextId};
        if (raising > 0) pending.push_back({token.id, std::move(handler)});
        else handlers.push_back({token.id, std::move(handler)});
        return token;
    }

    // Unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        if (!token) return;
        for (auto& e : handlers) {
            if (e.id == token.id) {
                if (raising > 0) { e.id = 0; dirty = true; }
                else handlers.erase(handlers.begin() + (&e - handlers.data()));
                return;
            }
        }
        std::erase_if(pending, [&](const Entry& e) { return e.id == token.id; });
    }

    bool HasListeners() const {
        for (const auto& e : handlers) if (e.id != 0) return true;
        return !pending.empty();
    }

    void Clear() {
        if (raising > 0) { for (auto& e : handlers) e.id = 0; dirty = true; pending.clear(); }
        else { handlers.clear(); pending.clear(); }
    }

    void Raise(Args... args) {
        ++raising;
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers[i].id != 0) handlers[i].handler(args...);
        }
        if (--raising == 0) {
            if (dirty) { std::erase_if(handlers, [](const Entry& e) { return e.id == 0; }); dirty = false; }
            if (!pending.empty()) {
                for (auto& p : pending) handlers.push_back(std::move(p));
                pending.clear();
            }
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    std::vector<Entry> handlers;
    std::vector<Entry> pending;  // added during a raise
    std::uint64_t nextId = 0;
    int raising = 0;
    bool dirty = false;
};

}  // namespace engine
