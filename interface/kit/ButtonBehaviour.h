#pragma once
// The companion of a menu button: per-state colours of its texts and of its child
// "Image" (normal, hovered, selected, toggled, disabled), named sprite sets, a
// selection cursor made once from a template, the cursor and confirm sounds, a
// Select event, and a shake of its own UIShake on selection while the screen above
// asks for one (shakeOnSelect).
//
// A colour whose alpha is 0 counts as unset: the element keeps the colour it had in
// the scene.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiEventHandler.h"

namespace eng::ui {
class Button;
class Image;
class Text;
}  // namespace eng::ui

namespace vexlo {

class ButtonBehaviour : public eng::ComponentOf<ButtonBehaviour>, public eng::ui::UiEventHandler {
public:
    static constexpr const char* TypeName = "ButtonBehaviour";
    static void describe(eng::Fields<ButtonBehaviour>& f);

    struct StateSpriteSwap {
        std::string name = "State0";
        eng::Sprite normalSprite, hoverSprite, selectedSprite, disabledSprite;
    };

    eng::Color toggledColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    eng::Ref<eng::GameObject> selectionCursorPrefab;
    std::vector<eng::Ref<eng::GameObject>> gameObjectsToIgnore;
    eng::Ref<eng::GameObject> selectionCursor;
    eng::Color disabledImageColor = eng::Color::clear(), disabledTextColor = eng::Color::clear(),
               toggledTextColor = eng::Color::clear(), selectedImageColor = eng::Color::clear(),
               selectedTextColor = eng::Color::clear(), highlightedImageColor = eng::Color::clear(),
               highlightedTextColor = eng::Color::clear(), normalImageColor = eng::Color::clear(),
               normalTextColor = eng::Color::clear();
    std::vector<StateSpriteSwap> spriteSwapStates;
    bool clicked_with_mouse = false;
    // Set by the screen the button serves: a selection shakes the button's UIShake
    // (the offer's cards while it banishes).
    bool shakeOnSelect = false;

    ButtonBehaviour() = default;
    // A copy has no Select subscribers and takes its parts again.
    ButtonBehaviour(const ButtonBehaviour& o);

    // Runs on every selection, with the event's data.
    eng::Event<eng::ui::NavigationEventData&> Select;
    void ClearHandlers() { Select.clear(); }

    bool Selected() const { return selected_; }
    bool Hovered() const { return hovered_; }
    bool Toggled() const { return toggled_; }
    void SetSelected(bool on);
    void SetHovered(bool on);
    void SetToggled(bool on);

    void SetState(const std::string& state);
    void update_color();
    // Texts and image at once.
    void setColor(eng::Color c);

    eng::ui::Button* button() const;
    const std::vector<eng::Ref<eng::ui::Text>>& texts() const { return texts_; }
    eng::ui::Image* image() const;

    bool handles(eng::ui::UiEvent e) const override;
    void on_select(eng::ui::NavigationEventData& d) override;
    void on_deselect(eng::ui::NavigationEventData& d) override;
    void on_pointer_enter(eng::ui::PointerEventData& d) override;
    void on_pointer_exit(eng::ui::PointerEventData& d) override;
    void on_pointer_click(eng::ui::PointerEventData& d) override;
    // For scenes that route a submit here.
    void OnSubmit(bool from_pointer);

    void awake() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

private:
    bool usable() const;
    void take_parts();
    void shake(bool on);
    void paint_texts(eng::Color c, bool set);
    void paint_image(eng::Color c, bool set);

    bool selected_ = false, hovered_ = false, toggled_ = false;
    eng::Ref<eng::ui::Button> button_;
    std::vector<eng::Ref<eng::ui::Text>> texts_;
    std::vector<eng::Color> text_scene_colors_;
    eng::Ref<eng::ui::Image> image_;
    eng::Color image_scene_color_ = eng::Color::white();
};

}  // namespace vexlo
