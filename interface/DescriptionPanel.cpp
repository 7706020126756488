/*
 * Shows one element at a time through child widgets that Initialize finds by name.
 * SetChallengeLockableElement first writes the plain title, text and icon, then picks one of four
 * states in a fixed order: coming soon, locked, not for sale, for sale. The same widgets serve one
 * element after another, so each state must set the visibility of the bar, price, button and gold
 * itself, or the last element's would remain. Widgets that were not found are skipped.
 */
#include "interface/DescriptionPanel.h"

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/IChallengeLockableElement.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/ChallengeData.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "interface/kit/Fillbar.h"

namespace vexlo {

void DescriptionPanel::describe(eng::Fields<DescriptionPanel>& f) {
    f.add("LockedSprite", &DescriptionPanel::LockedSprite)
        .add("always_show_gold", &DescriptionPanel::always_show_gold)
        .add("DisallowPurchase", &DescriptionPanel::DisallowPurchase)
        .add("SemiTransparentPurchase", &DescriptionPanel::SemiTransparentPurchase)
        .add("blackenWhenPurchasable", &DescriptionPanel::blackenWhenPurchasable);
}
VEXLO_REGISTER_COMPONENT(DescriptionPanel);

namespace {
// A missing child is logged and gives nullptr, so a panel laid out without, say, a progress bar
// still works.
template <class T>
T* part(eng::GameObject& me, const char* name) {
    eng::GameObject* g = ExtensionMethods::FindChildByNameRecursive(&me, name);
    if (!g) {
        eng::log_warning("DescriptionPanel " + me.name() + ": no \"" + name + "\"");
        return nullptr;
    }
    return g->get_component<T>();
}
void set_active(eng::GameObject* g, bool on) {
    if (g) g->set_active(on);
}
// For component references: it switches the whole object that carries the component, not just the
// component.
template <class C>
void set_active(const eng::Ref<C>& c, bool on) {
    if (c) c->game_object().set_active(on);
}
}  // namespace

void DescriptionPanel::Initialize() {
    eng::GameObject& me = game_object();
    title_text_ = part<eng::ui::Text>(me, "Description Title Text");
    desc_text_ = part<eng::ui::Text>(me, "Description Text");
    desc_image_ = part<eng::ui::Image>(me, "Description Image");
    cost_icon_ = part<eng::ui::Image>(me, "xCostImage");
    cost_text_ = part<eng::ui::Text>(me, "xCostText");
    fillbar_ = part<Fillbar>(me, "xFillbar");
    buy_button_ = ExtensionMethods::FindChildByNameRecursive(&me, "xBuyButton");
    gold_icon_ = ExtensionMethods::FindChildByNameRecursive(&me, "xGoldIcon");
    gold_text_ = part<eng::ui::Text>(me, "xGoldNumber");
}

std::string DescriptionPanel::title() const { return title_text_ ? title_text_->text : std::string(); }
void DescriptionPanel::set_title(const std::string& t) {
    if (title_text_) title_text_->set_text(t);
}
std::string DescriptionPanel::description() const { return desc_text_ ? desc_text_->text : std::string(); }
void DescriptionPanel::set_description(const std::string& t) {
    if (desc_text_) desc_text_->set_text(t);
}
void DescriptionPanel::set_icon(const eng::Sprite& s) {
    if (!desc_image_) return;
    desc_image_->sprite = s;
    // Keeps icons of different proportions from being stretched to the image's rectangle.
    desc_image_->preserve_aspect = true;
}

void DescriptionPanel::set_cost(int c) {
    // Stored before the widget check, so cost() is right even on a panel without a price text.
    cost_ = c;
    if (!cost_text_) return;
    cost_text_->set_text(NumberFormat::ToString(c));
    // Red when the player has too little; gold equal to the price counts as enough. The colour is
    // fixed at this call, so a later change of gold needs another set_cost.
    cost_text_->color = GameLogic::profile.gold < static_cast<float>(c) ? eng::Color{1, 0, 0, 1} : eng::Color{0, 0, 0, 1};
}

void DescriptionPanel::BuyPressed() {
    // Calling an empty std::function throws, so a panel without a callback ignores the press.
    if (BuyPressedCallback) BuyPressedCallback();
}

void DescriptionPanel::show_gold(bool on) {
    set_active(gold_icon_.get(), on);
    set_active(gold_text_, on);
    // The cast drops the fraction, so 99.9 gold shows as 99. The number is written only when the
    // display is switched on and does not follow later changes.
    if (on && gold_text_) gold_text_->set_text(NumberFormat::ToString(static_cast<int64_t>(GameLogic::profile.gold)));
}

void DescriptionPanel::hide_price() {
    set_active(cost_icon_, false);
    set_active(cost_text_, false);
}

void DescriptionPanel::set_text_alpha(float a) {
    if (desc_text_) desc_text_->color.a = a;
    if (title_text_) title_text_->color.a = a;
}

void DescriptionPanel::SetChallengeLockableElement(IChallengeLockableElement* e) {
    // The element may be set before the panel has been initialized, and the setters below would
    // then find no widgets.
    InitializeOnce();
    item_ = e;
    // A null element is remembered, but the widgets keep what they last showed.
    if (!e) return;
    set_description(e->ElementDescription());
    set_title(e->ElementName());
    set_icon(e->ElementIcon());
    if (always_show_gold) show_gold(true);
    // Undoes the dark tint and half transparency that an element for sale may have left behind.
    if (desc_image_) desc_image_->color = eng::Color::white();
    set_text_alpha(1.0f);
    auto hide_bar = [this] {
        if (fillbar_) fillbar_->game_object().set_active(false);
    };
    bool common_ending = false;
    // Tested before the lock, so an unfinished element does not reveal its challenge. In debug
    // mode this state is skipped and the element is judged by the tests that follow.
    if (e->ComingSoon() && !GameLogic::process.DebugMode) {
        set_description(LocalizationHelper::GetLocalization("description_comingsoon", "Coming soon"));
        if (desc_image_) desc_image_->sprite = LockedSprite;
        hide_bar();
        common_ending = true;
    } else if (e->is_locked()) {
        const ChallengeData* chal = e->GetLockingChallenge();
        set_description(chal ? chal->GetLocalizedDescription() : std::string());
        if (desc_image_) {
            desc_image_->sprite = LockedSprite;
            desc_image_->color = eng::Color::white();
        }
        // Both start at 0, so the bar stays hidden unless the call fills them in.
        int32_t max = 0, val = 0;
        ChallengeManager::GetChallengeRelativeCompletion(chal, max, val);
        // The bar appears only for a challenge of several steps that has been started: 3 of 10
        // shows it, while 0 of 10 or 1 of 1 hides it.
        if (fillbar_ && max > 1 && val > 0) {
            fillbar_->game_object().set_active(true);
            fillbar_->Set(max, val);
        } else {
            hide_bar();
        }
        common_ending = true;
    } else if (!e->is_purchasable() || DisallowPurchase) {
        hide_bar();
        if (desc_image_) desc_image_->color = eng::Color::white();
        hide_price();
        set_active(buy_button_.get(), false);
        if (!always_show_gold) show_gold(false);
    } else {
        hide_bar();
        // The tint for an element on sale: 0 turns the icon black, 1 leaves its own colours.
        const float c = blackenWhenPurchasable ? 0.0f : 1.0f;
        if (SemiTransparentPurchase) {
            if (desc_image_) desc_image_->color = {c, c, c, 0.5f};
            set_text_alpha(0.5f);
        } else if (desc_image_) {
            desc_image_->color = {c, c, c, 1.0f};
        }
        set_active(cost_icon_, true);
        set_active(cost_text_, true);
        set_active(buy_button_.get(), true);
        set_cost(e->GetPurchaseCost());
        // The gold is shown beside a price even if always_show_gold is off; the other states hide
        // it again in that case.
        show_gold(true);
    }
    // Coming soon and locked elements share this ending: neither can be bought, so price and
    // button go.
    if (common_ending) {
        hide_price();
        if (!always_show_gold) show_gold(false);
        set_active(buy_button_.get(), false);
    }
}

}  // namespace vexlo
