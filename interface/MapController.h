#pragma once
// The minimap of the pause menu: each time it is shown it draws the level's map
// markers as icons around the hero, as they stand at that moment (a snapshot), and
// drops them when it is hidden.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace eng::ui {
class RectTransform;
}

namespace vexlo {

class MapController : public eng::ComponentOf<MapController> {
public:
    static constexpr const char* TypeName = "MapController";
    static void describe(eng::Fields<MapController>& f);

    eng::Sprite playersprite;
    int32_t scale = 4;  // UI units per world unit

    // Run time.
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::ui::RectTransform> rect_panel;
    std::vector<eng::Ref<eng::GameObject>> listicons;

    // Throws std::runtime_error without the "Panel" descendant.
    void draw_mapicons();
    // A square icon of side `size` at `position` (local to the panel), aspect kept.
    eng::GameObject* AddIcon(const std::string& name, const eng::Sprite& sprite, eng::Vec2 position, int32_t size);
    void clear_icons();

    void on_enable() override { draw_mapicons(); }
    void on_disable() override { clear_icons(); }
};

}  // namespace vexlo
