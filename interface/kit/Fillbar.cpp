/*
 * Shows a value within a range by moving the anchors of child rectangles, so the bar follows its
 * parent's size. Initialize finds the parts by name, and a missing part is skipped. Each Set
 * stores the range first, because the danger limit and the value are both converted with it, then
 * the limit, then the value, whose setter also rewrites the counter text.
 */
#include "interface/kit/Fillbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/NumberFormat.h"
#include "interface/kit/UIShake.h"

namespace vexlo {

void Fillbar::describe(eng::Fields<Fillbar>& f) {
    f.add("vertical", &Fillbar::vertical)
        .add("counterFormat", &Fillbar::counterFormat)
        .add("safeStateSprite", &Fillbar::safeStateSprite)
        .add("dangerStateSprite", &Fillbar::dangerStateSprite);
}
VEXLO_REGISTER_COMPONENT(Fillbar);

namespace {
eng::ui::RectTransform* rect_of(const eng::Ref<eng::GameObject>& g) {
    return g ? g->get_component<eng::ui::RectTransform>() : nullptr;
}
}  // namespace

eng::ui::RectTransform* Fillbar::fill() const { return rect_of(fill_); }
eng::ui::RectTransform* Fillbar::danger_fill() const { return rect_of(danger_fill_); }
eng::ui::Text* Fillbar::counter() const { return counter_.get(); }

void Fillbar::Initialize() {
    eng::GameObject* me = &game_object();
    fill_ = ExtensionMethods::FindChildByNameRecursive(me, "xFill");
    if (auto* r = fill()) r->set_anchor_max(vertical ? eng::Vec2{1.0f, value_relative_} : eng::Vec2{value_relative_, 1.0f});
    danger_fill_ = ExtensionMethods::FindChildByNameRecursive(me, "xDanger");
    // Puts the strip's start at the far end, so it has no length until setDangerLimit moves it.
    if (auto* r = danger_fill()) r->set_anchor_min(vertical ? eng::Vec2{0.0f, 1.0f} : eng::Vec2{1.0f, 0.0f});
    eng::GameObject* c = ExtensionMethods::FindChildByNameRecursive(me, "xCounter");
    counter_ = c ? c->get_component<eng::ui::Text>() : nullptr;
    green_ = ExtensionMethods::FindChildByNameRecursive(me, "GreenLight");
    red_ = ExtensionMethods::FindChildByNameRecursive(me, "RedLight");
    // The scene's colour, which Set puts back when the value leaves danger.
    if (counter_) counter_def_color_ = counter_->color;
}

void Fillbar::Set(int32_t max, int32_t value) {
    if (!Initialized) Initialize();
    min_ = 0;
    max_ = max;
    setDangerLimit(NoDanger);
    setAbsoluteValue(value);
}

void Fillbar::Set(int32_t max, int32_t value, int32_t danger_limit) {
    if (!Initialized) Initialize();
    min_ = 0;
    max_ = max;
    // Comes before the value because setAbsoluteValue formats the counter, which can show the
    // limit.
    setDangerLimit(danger_limit);
    setAbsoluteValue(value);
    // Strictly above: with a limit of 80, a value of 80 is still normal and 81 is danger.
    danger_ = danger_limit < value;
    if (UIShake* s = game_object().get_component<UIShake>()) {
        if (danger_) s->StartShake();
        else s->StopShake();
    }
    if (danger_) {
        if (counter_) counter_->color = {1, 0, 0, 1};
        if (auto* r = fill(); r && dangerStateSprite)
            if (auto* img = r->game_object().get_component<eng::ui::Image>()) img->sprite = dangerStateSprite;
    } else {
        if (counter_) counter_->color = counter_def_color_;
        if (auto* r = fill(); r && safeStateSprite)
            if (auto* img = r->game_object().get_component<eng::ui::Image>()) img->sprite = safeStateSprite;
    }
    if (green_) green_->set_active(!danger_);
    if (red_) red_->set_active(danger_);
}

void Fillbar::setDangerLimit(int32_t danger_limit) {
    danger_absolute_ = danger_limit;
    eng::ui::RectTransform* r = danger_fill();
    if (!r) return;
    if (danger_limit == NoDanger) {
        r->game_object().set_active(false);
        return;
    }
    r->game_object().set_active(true);
    // The strip starts slightly before the limit: with a range of 0 to 200, a limit of 150 gives
    // 0.75 * 0.98 = 0.735. A limit far beyond the range stops at 1.
    const float at = std::min(1.0f, getRelativeValue(danger_limit) * 0.98f);
    eng::Vec2 a = r->anchor_min();
    if (vertical) a.y = at;
    else a.x = at;
    r->set_anchor_min(a);
}

void Fillbar::setAbsoluteValue(int32_t abs_value) {
    if (!Initialized) Initialize();
    value_absolute_ = abs_value;
    // Kept unclamped; just the drawn anchor is capped. With max 50 and value 60 this is 1.2, the
    // bar is drawn full and the counter still gets 60.
    value_relative_ = getRelativeValue(abs_value);
    if (auto* r = fill()) {
        const float v = std::min(1.0f, value_relative_);
        r->set_anchor_max(vertical ? eng::Vec2{1.0f, v} : eng::Vec2{v, 1.0f});
    }
    formatCounter();
}

void Fillbar::formatCounter() {
    if (!counter_) return;
    // counterFormat relies on this order of arguments: value, maximum, danger limit.
    counter_->set_text(NumberFormat::Composite(counterFormat, {value_absolute_, max_, danger_absolute_}));
}

int32_t Fillbar::getAbsoluteValue(float value_relative) const {
    // nearbyint rounds halves to the even number in the default mode: with a range of 0 to 5, 0.5
    // gives 2.5 and so 2.
    return static_cast<int32_t>(std::nearbyint(static_cast<float>(max_ - min_) * value_relative + static_cast<float>(min_)));
}

float Fillbar::getRelativeValue(int32_t value) const {
    // Converted to float before dividing, so 30 of 40 gives 0.75 and not 0. Values outside the
    // range give results outside 0 to 1.
    return static_cast<float>(value - min_) / static_cast<float>(max_ - min_);
}

}  // namespace vexlo
