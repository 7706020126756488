/*
 * Shows the queued notifications of one type one after another. Accept appends, update starts the
 * head once nothing is showing, and show_head starts the slide-in together with a delayed
 * slide-out, whose completion calls finish_head and frees the panel for the next. showing_ marks
 * the panel as busy, and the notification it points to stays in queue_ until it is finished.
 */
#include "interface/NotificationPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace vexlo {

using Type = NotificationManager::Notification::Type;

void NotificationPanel::describe(eng::Fields<NotificationPanel>& f) {
    f.add("listeningType", &NotificationPanel::listeningType).add("offset", &NotificationPanel::offset);
}
VEXLO_REGISTER_COMPONENT(NotificationPanel);

namespace {
// Empty parts are dropped, so "a||b" gives "a" and "b", while "" and "|" give nothing, which
// show_head treats as a message to cancel.
std::vector<std::string> split_parts(const std::string& message) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= message.size()) {
        size_t bar = message.find('|', start);
        if (bar == std::string::npos) bar = message.size();
        if (bar > start) parts.push_back(message.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}
}  // namespace

bool NotificationPanel::shout() const { return listeningType == Type::Shout || listeningType == Type::ShoutFinal; }

eng::ui::RectTransform* NotificationPanel::rect() { return game_object().get_component<eng::ui::RectTransform>(); }

float NotificationPanel::parent_height() {
    eng::ui::RectTransform* rt = rect();
    eng::ui::RectTransform* parent = rt ? rt->parent_rect() : nullptr;
    return parent ? parent->size().y : 0.0f;
}

void NotificationPanel::awake() {
    NotificationManager::RegisterPresenter(listeningType, this);
    auto texts = game_object().get_components_in_children<eng::ui::Text>();
    if (!texts.empty()) text_ = texts[0];
    if (texts.size() > 1) sub_text_ = texts[1];
    if (text_) text_->set_enabled(false);
    if (sub_text_) sub_text_->set_enabled(false);
    if (!text_) eng::log_warning("NotificationPanel '" + game_object().name() + "' has no text under it");
}

void NotificationPanel::start() { place_hidden(); }

void NotificationPanel::on_destroy() {
    // The slide-out's completion calls back through a plain this, so it must not outlive the
    // panel.
    slide_in_.kill();
    close_animation_.kill();
    NotificationManager::UnregisterPresenter(this);
}

void NotificationPanel::place_hidden() {
    eng::ui::RectTransform* rt = rect();
    if (!rt || listeningType == Type::MajorUnlockTitleMessage) return;
    eng::ui::Canvas::force_update_canvases();
    eng::Vec2 p = rt->local_position();
    // A shout 400 wide waits at x = -400; a dropping panel 100 high under a parent 1080 high waits
    // at y = 540 + 100 = 640.
    if (shout()) p.x = -rt->size().x;
    else p.y = parent_height() / 2 + rt->size().y;
    rt->set_local_position(p);
}

void NotificationPanel::Accept(const std::shared_ptr<Notification>& n) { queue_.push_back(n); }

// With unfinished false the waiting notifications are handed over and the one on screen plays on.
// With true that one is handed over too and its slides are stopped.
std::vector<std::shared_ptr<NotificationManager::Notification>> NotificationPanel::TakeQueued(bool unfinished) {
    std::vector<std::shared_ptr<Notification>> out;
    for (auto& n : queue_)
        if (unfinished || n != showing_) out.push_back(n);
    std::erase_if(queue_, [&](const std::shared_ptr<Notification>& n) { return unfinished || n != showing_; });
    if (unfinished) {
        showing_.reset();
        close_animation_.kill();
        slide_in_.kill();
    }
    return out;
}

void NotificationPanel::update() {
    if (showing_ || queue_.empty() || !text_) return;
    show_head();
}

void NotificationPanel::show_head() {
    std::shared_ptr<Notification> head = queue_.front();
    // A notification whose state has changed while it waited is dropped, and the next update looks
    // at the one behind it.
    if (head->state() != Notification::State::Shown) {
        queue_.pop_front();
        return;
    }
    std::vector<std::string> parts = split_parts(head->message);
    if (parts.empty()) {
        // Nothing to show: dropped like a cancelled one, so the queue moves on.
        head->MarkCancelled();
        queue_.pop_front();
        return;
    }
    head->MarkVisible();
    showing_ = head;
    if (sub_text_) {
        // Switched off for a one-part message, or the second line of the previous one would stay.
        // Parts after the second are not shown.
        sub_text_->set_enabled(parts.size() >= 2);
        if (parts.size() >= 2) sub_text_->set_text(parts[1]);
    }
    text_->set_enabled(true);
    text_->set_text(parts[0]);

    eng::ui::RectTransform* rt = rect();
    if (!rt || listeningType == Type::MajorUnlockTitleMessage) return;
    auto& tweens = eng::TweenManager::get();
    eng::Ref<eng::ui::RectTransform> ref(rt);
    auto get = [ref] { return ref ? ref->local_position() : eng::Vec2{}; };
    auto set = [ref](eng::Vec2 p) {
        if (ref) ref->set_local_position(p);
    };
    const eng::Vec2 at = rt->local_position();
    if (shout()) slide_in_ = tweens.move(get, set, {0.0f, at.y}, 0.5f).set_ease(eng::Ease::OutExpo);
    else slide_in_ = tweens.move(get, set, {at.x, parent_height() / 2 - offset}, 0.5f).set_ease(eng::Ease::OutBounce);
    slide_in_.set_unscaled().set_owner(game_object().id());
    // The wait counts from the start of the slide-in: a duration of 3 starts the slide-out after 2
    // seconds, and anything up to 1 starts it at once.
    start_slide_out(std::max(head->duration - 1.0f, 0.0f));
}

void NotificationPanel::start_slide_out(float wait) {
    close_animation_.kill();
    eng::ui::RectTransform* rt = rect();
    if (!rt) return;
    eng::Ref<eng::ui::RectTransform> ref(rt);
    auto get = [ref] { return ref ? ref->local_position() : eng::Vec2{}; };
    auto set = [ref](eng::Vec2 p) {
        if (ref) ref->set_local_position(p);
    };
    auto& tweens = eng::TweenManager::get();
    const eng::Vec2 at = rt->local_position();
    const eng::Vec2 size = rt->size();
    if (shout()) close_animation_ = tweens.move(get, set, {size.x, at.y}, 0.3f).set_ease(eng::Ease::OutExpo);
    else close_animation_ = tweens.move(get, set, {at.x, parent_height() / 2 + size.y}, 0.5f).set_ease(eng::Ease::InExpo);
    close_animation_.set_delay(wait).set_unscaled().set_owner(game_object().id()).on_complete([this] {
        finish_head();
    });
}

void NotificationPanel::finish_head() {
    close_animation_ = {};
    slide_in_.kill();
    std::shared_ptr<Notification> done = std::move(showing_);
    showing_.reset();
    // A shout leaves to the right, so it is put back on the left for the next one; a dropping
    // panel already ends above, where it starts.
    if (shout())
        if (eng::ui::RectTransform* rt = rect()) rt->set_local_position({-rt->size().x, 0.0f});
    if (text_) text_->set_enabled(false);
    std::erase(queue_, done);
    // Comes last, so whoever reacts to the closing finds the panel free.
    if (done) done->MarkClosed();
}

void NotificationPanel::CloseNotification() {
    if (!close_animation_.active()) return;
    // Both tweens write the position, so the slide-in has to stop before the early slide-out
    // starts.
    slide_in_.kill();
    start_slide_out(0.0f);
}

void NotificationPanel::Close(Notification& n) {
    if (showing_.get() == &n) {
        CloseNotification();
        return;
    }
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& q) { return q.get() == &n; });
    if (it == queue_.end()) return;
    // Marked before the erase, because the queue may hold the last reference to n.
    n.MarkCancelled();
    queue_.erase(it);
}

}  // namespace vexlo
