#pragma once
// The panel beside a selection grid describing the selected element: title, text
// and icon, and by the element's state "Coming soon", its locking challenge with a
// progress bar, or its price with the buy button; the player's gold when asked.
// The element is the caller's and must outlive its display here.
#include <functional>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "interface/kit/BaseUIElement.h"

namespace eng::ui {
class Button;
class Image;
class Text;
}  // namespace eng::ui

namespace vexlo {

class Fillbar;
class IChallengeLockableElement;

class DescriptionPanel : public eng::ComponentOf<DescriptionPanel, BaseUIElement> {
public:
    static constexpr const char* TypeName = "DescriptionPanel";
    static void describe(eng::Fields<DescriptionPanel>& f);

    eng::Sprite LockedSprite;
    bool always_show_gold = false;
    bool DisallowPurchase = false;
    bool SemiTransparentPurchase = false;
    bool blackenWhenPurchasable = true;
    std::function<void()> BuyPressedCallback;

    void Initialize() override;

    IChallengeLockableElement* ChallengeLockableElement() const { return item_; }
    void SetChallengeLockableElement(IChallengeLockableElement* element);

    std::string title() const;
    void set_title(const std::string& t);
    std::string description() const;
    void set_description(const std::string& t);
    void set_icon(const eng::Sprite& s);
    int cost() const { return cost_; }
    void set_cost(int c);
    void BuyPressed();

    eng::ui::Text* title_text() const { return title_text_.get(); }
    eng::ui::Text* desc_text() const { return desc_text_.get(); }
    eng::ui::Image* desc_image() const { return desc_image_.get(); }
    eng::ui::Text* cost_text() const { return cost_text_.get(); }
    Fillbar* fillbar() const { return fillbar_.get(); }
    eng::GameObject* buy_button() const { return buy_button_.get(); }
    eng::GameObject* gold_icon() const { return gold_icon_.get(); }

private:
    void show_gold(bool on);
    void hide_price();
    void set_text_alpha(float a);

    eng::Ref<eng::ui::Text> title_text_, desc_text_, cost_text_, gold_text_;
    eng::Ref<eng::ui::Image> desc_image_, cost_icon_;
    eng::Ref<eng::GameObject> buy_button_, gold_icon_;
    eng::Ref<Fillbar> fillbar_;
    int cost_ = 0;
    IChallengeLockableElement* item_ = nullptr;
};

}  // namespace vexlo
