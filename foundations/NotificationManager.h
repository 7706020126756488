#pragma once
// Queued on-screen notifications. Each one goes to the presenter registered for its
// type, or waits until one registers. A presenter that replaces another of its type
// takes over the notifications still waiting there; a presenter that goes away hands
// back what it had not finished, for the next one.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace vexlo {

class NotificationManager {
public:
    class Notification;

    // Shows notifications of one type (the title's blocking message, the HUD shouts, ...).
    class Presenter {
    public:
        virtual ~Presenter() = default;
        // Takes a notification handed over to it (queued presenters keep it).
        virtual void Accept(const std::shared_ptr<Notification>& n) { Show(*n); }
        virtual void Show(Notification&) {}
        // Gives up the notifications it has not started showing (with unfinished
        // true, also the one on screen), oldest first.
        virtual std::vector<std::shared_ptr<Notification>> TakeQueued(bool /*unfinished*/) { return {}; }
        // Closes a shown notification; call n.MarkClosed() when the closing has finished.
        virtual void Close(Notification& n);
    };

    class Notification {
    public:
        enum class Type { UnlockMessage = 0, Shout = 1, ShoutFinal = 2, MajorUnlockTitleMessage = 3, Error = 4 };
        enum class State { Held, Shown, Closed, Cancelled };

        Type type = Type::UnlockMessage;
        std::string message;
        float duration = 0.0f;  // seconds; -1: until the player closes it
        std::string sub_message;
        eng::Event<> completed;

        State state() const { return state_; }
        // On screen now (presenters set it when they start showing it).
        bool visible() const { return visible_; }
        void MarkVisible() { visible_ = true; }
        // A presenter drops it unseen; completed never runs.
        void MarkCancelled();
        Presenter* presenter() const { return presenter_; }
        // Closes a shown notification, cancels a held one, leaves a closed one alone.
        void Close();
        // Presenters call this when the closing has finished; raises completed once.
        void MarkClosed();

    private:
        friend class NotificationManager;
        State state_ = State::Held;
        bool visible_ = false;
        Presenter* presenter_ = nullptr;
    };

    static float DefaultDuration(Notification::Type type);

    static std::shared_ptr<Notification> ShowNotification(Notification::Type type, const std::string& message,
                                                          float duration = 0.0f, const std::string& sub_message = "");
    // Hands every held notification to the presenter now registered for its type.
    static void UpdateNotifications();

    static void RegisterPresenter(Notification::Type type, Presenter* presenter);
    static void UnregisterPresenter(Presenter* presenter);

    // Notifications waiting for a presenter, oldest first.
    static const std::deque<std::shared_ptr<Notification>>& Held() { return held_; }
    // Forgets every held notification and presenter (tests, shutdown).
    static void Clear();

private:
    static void deliver(const std::shared_ptr<Notification>& n);
    static inline std::deque<std::shared_ptr<Notification>> held_;
    static inline std::map<Notification::Type, Presenter*> presenters_;
};

}  // namespace vexlo
