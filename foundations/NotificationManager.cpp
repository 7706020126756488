/*
 * Routes notifications to presenters by type and tracks their state. ShowNotification builds one
 * and delivers it; without a presenter it waits in held_ until UpdateNotifications tries again.
 * Registering a presenter does not deliver held ones by itself. Presenters are kept as raw
 * pointers, so one must be unregistered before it is destroyed.
 */
#include "foundations/NotificationManager.h"

#include "engine/core/Log.h"

namespace vexlo {

using Type = NotificationManager::Notification::Type;
using State = NotificationManager::Notification::State;

float NotificationManager::DefaultDuration(Type type) {
    switch (type) {
        case Type::UnlockMessage: return 8.0f;
        case Type::Shout: return 2.0f;
        case Type::ShoutFinal: return 2.0f;
        case Type::MajorUnlockTitleMessage: return -1.0f;
        case Type::Error: return 30.0f;
    }
    return 8.0f;
}

std::shared_ptr<NotificationManager::Notification> NotificationManager::ShowNotification(
    Type type, const std::string& message, float duration, const std::string& sub_message) {
    auto n = std::make_shared<Notification>();
    n->type = type;
    n->message = message;
    // Zero asks for the type's default; a negative duration passes through unchanged.
    n->duration = duration == 0.0f ? DefaultDuration(type) : duration;
    n->sub_message = sub_message;
    if (type == Type::Error) eng::log_warning("Notification: " + message);
    else eng::log_info("Notification: " + message);
    deliver(n);
    return n;
}

void NotificationManager::deliver(const std::shared_ptr<Notification>& n) {
    auto it = presenters_.find(n->type);
    if (it == presenters_.end() || !it->second) {
        held_.push_back(n);
        return;
    }
    // Presenter and state are set before Accept, because a presenter may close the notification at
    // once and MarkClosed ignores one that is not Shown.
    n->presenter_ = it->second;
    n->state_ = State::Shown;
    it->second->Accept(n);
}

void NotificationManager::UpdateNotifications() {
    if (held_.empty()) return;
    std::deque<std::shared_ptr<Notification>> waiting;
    // deliver can push back into held_, so the pass walks a separate list. Undelivered ones return
    // in their old order, and those cancelled while held drop out here.
    waiting.swap(held_);
    for (auto& n : waiting)
        if (n->state_ == State::Held) deliver(n);
}

void NotificationManager::RegisterPresenter(Type type, Presenter* presenter) {
    Presenter*& slot = presenters_[type];
    // slot refers into the map, so the old presenter must be copied before it is overwritten.
    Presenter* old = slot;
    slot = presenter;
    if (!old || old == presenter || !presenter) return;
    // The one on screen finishes where it is; the waiting ones move, pointing at
    // their new presenter.
    for (auto& n : old->TakeQueued(false)) {
        n->presenter_ = presenter;
        presenter->Accept(n);
    }
}

void NotificationManager::UnregisterPresenter(Presenter* presenter) {
    if (!presenter) return;
    // One presenter may serve several types, so each of its entries goes.
    std::erase_if(presenters_, [presenter](const auto& kv) { return kv.second == presenter; });
    for (auto& n : presenter->TakeQueued(true)) {
        // One that was closed or cancelled meanwhile must not be shown again.
        if (n->state_ != State::Shown) continue;
        n->presenter_ = nullptr;
        n->state_ = State::Held;
        n->visible_ = false;
        held_.push_back(n);
    }
}

void NotificationManager::Clear() {
    held_.clear();
    presenters_.clear();
}

void NotificationManager::Presenter::Close(Notification& n) { n.MarkClosed(); }

void NotificationManager::Notification::Close() {
    if (state_ == State::Held) {
        // Cancelling does not raise completed; the entry stays in held_ until the next update
        // skips it.
        state_ = State::Cancelled;
        return;
    }
    if (state_ != State::Shown) return;
    // The presenter may take time to close, so the state stays Shown until it calls MarkClosed.
    if (presenter_) presenter_->Close(*this);
    else MarkClosed();
}

void NotificationManager::Notification::MarkClosed() {
    if (state_ != State::Shown) return;
    // Set before completed runs, so a listener that calls Close again returns early and the event
    // is not raised twice.
    state_ = State::Closed;
    visible_ = false;
    completed();
}

void NotificationManager::Notification::MarkCancelled() {
    // A notification already closed keeps that state.
    if (state_ == State::Held || state_ == State::Shown) state_ = State::Cancelled;
    visible_ = false;
}

}  // namespace vexlo
