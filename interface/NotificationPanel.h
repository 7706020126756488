#pragma once
// The scene presenter of one notification type: it queues the notifications of its
// type and shows them one at a time, sliding its panel in, holding it and sliding
// it out on real time. Shouts come in from the left, the others drop from above.
#include <deque>
#include <memory>

#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"
#include "foundations/NotificationManager.h"

namespace eng::ui {
class Text;
class RectTransform;
}  // namespace eng::ui

namespace vexlo {

class NotificationPanel : public eng::ComponentOf<NotificationPanel>, public NotificationManager::Presenter {
public:
    static constexpr const char* TypeName = "NotificationPanel";
    static void describe(eng::Fields<NotificationPanel>& f);
    using Notification = NotificationManager::Notification;

    Notification::Type listeningType = Notification::Type::UnlockMessage;
    // How far below the parent's top edge a dropping panel rests.
    float offset = 0.0f;

    NotificationPanel() = default;
    NotificationPanel(const NotificationPanel& o)
        : ComponentOf(o), Presenter(), listeningType(o.listeningType), offset(o.offset) {}

    const std::deque<std::shared_ptr<Notification>>& queue() const { return queue_; }
    // Starts the slide-out of the one on screen now.
    void CloseNotification();

    void Accept(const std::shared_ptr<Notification>& n) override;
    void Close(Notification& n) override;
    std::vector<std::shared_ptr<Notification>> TakeQueued(bool unfinished) override;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

private:
    bool shout() const;
    void place_hidden();
    void show_head();
    void start_slide_out(float wait);
    void finish_head();
    eng::ui::RectTransform* rect();
    float parent_height();

    std::deque<std::shared_ptr<Notification>> queue_;
    eng::Ref<eng::ui::Text> text_;
    eng::Ref<eng::ui::Text> sub_text_;
    std::shared_ptr<Notification> showing_;
    eng::Tween slide_in_;
    eng::Tween close_animation_;
};

}  // namespace vexlo
