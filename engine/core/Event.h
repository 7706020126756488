#pragma once
// Multicast event. Handlers may subscribe or unsubscribe (themselves or others)
// while the event is being dispatched: added handlers wait for the next dispatch,
// removed ones are skipped at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token subscribe(Handler h) {
        Token t = ++next_;
        slots_.push_back({t, std::make_shared<Handler>(std::move(h)), false});
        return t;
    }
    void unsubscribe(Token t) {
        for (auto& s : slots_)
            if (s.token == t) s.removed = true;
        if (depth_ == 0) compact();
    }
    void clear() {
        for (auto& s : slots_) s.removed = true;
        if (depth_ == 0) compact();
    }
    size_t size() const {
        size_t n = 0;
        for (auto& s : slots_) n += s.removed ? 0 : 1;
        return n;
    }
    bool empty() const { return size() == 0; }

    // Each handler's exception is logged; the others still run.
    void operator()(Args... args) {
        ++depth_;
        size_t count = slots_.size();
        for (size_t i = 0; i < count; ++i) {
            if (slots_[i].removed) continue;
            // Shared: the handler survives the slot vector growing or the handler unsubscribing.
            std::shared_ptr<Handler> h = slots_[i].handler;
            safe_call("event handler", [&] { (*h)(args...); });
        }
        if (--depth_ == 0) compact();
    }

private:
    struct Slot {
        Token token;
        std::shared_ptr<Handler> handler;
        bool removed;
    };
    void compact() {
        std::erase_if(slots_, [](const Slot& s) { return s.removed; });
    }
    std::vector<Slot> slots_;
    Token next_ = 0;
    int depth_ = 0;
};

}  // namespace eng
