#include "interface/MapController.h"

#include <algorithm>
#include <stdexcept>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/ShowInMap.h"

namespace vexlo {

void MapController::describe(eng::Fields<MapController>& f) {
    f.add("playersprite", &MapController::playersprite).add("scale", &MapController::scale, eng::Range<int32_t>{1, 1000});
}
VEXLO_REGISTER_COMPONENT(MapController);

void MapController::draw_mapicons() {
    clear_icons();
    eng::GameObject* p = game_object().find("Panel");
    if (!p || p == &game_object()) throw std::runtime_error("MapController: no \"Panel\" below " + game_object().name());
    auto* rt = p->get_component<eng::ui::RectTransform>();
    if (!rt) throw std::runtime_error("MapController: \"Panel\" has no RectTransform");
    panel = p;
    rect_panel = rt;
    eng::GameObject* hero = GameLogic::run.Player.get();
    if (!hero) throw std::runtime_error("MapController: no hero to centre the map on");
    rt->force_update_rectangle();
    const eng::Rect r = rt->rect();
    const float W = r.w, H = r.h, xMin = r.x, yMin = r.y;
    // Offsets are taken from the panel's centre, where the hero's icon is, and kept
    // inside the panel; with the pivot at the centre that is the plain offset.
    const float cx = xMin + W / 2, cy = yMin + H / 2;
    const eng::Vec2 q = hero->transform().position();
    const float k = static_cast<float>(scale);
    if (LevelSettings* level = LevelSettings::Instance.get()) {
        // A marker that goes while icons are made must not be visited: walk a copy.
        const std::vector<eng::Ref<ShowInMap>> markers = level->listMapObjects;
        for (const eng::Ref<ShowInMap>& ref : markers) {
            ShowInMap* m = ref.get();
            if (!m) continue;
            const eng::Vec2 pos = m->game_object().transform().position();
            const float x = std::clamp(cx + (pos.x - q.x) * k, xMin, xMin + W);
            const float y = std::clamp(cy + (pos.y - q.y) * k, yMin, yMin + H);
            AddIcon("object_icon", m->icon, {x, y}, m->size);
        }
    }
    AddIcon("player_icon", playersprite, {cx, cy}, 48);
}

eng::GameObject* MapController::AddIcon(const std::string& name, const eng::Sprite& sprite, eng::Vec2 position,
                                        int32_t size) {
    eng::GameObject* parent = panel.get();
    if (!parent) return nullptr;
    eng::GameObject* icon = eng::GameObject::create(name, parent);
    auto* rt = icon->add_component<eng::ui::RectTransform>();
    const eng::Vec2 pivot = rect_panel ? rect_panel->pivot() : eng::Vec2{0.5f, 0.5f};
    // Anchored at the panel's pivot, so the anchored position is the local position.
    rt->set_anchors(pivot, pivot);
    rt->set_size_delta({static_cast<float>(size), static_cast<float>(size)});
    rt->set_anchored_position(position);
    auto* img = icon->add_component<eng::ui::Image>();
    img->sprite = sprite;
    img->preserve_aspect = true;
    img->raycast_target = false;
    listicons.emplace_back(icon);
    return icon;
}

void MapController::clear_icons() {
    for (auto& i : listicons)
        if (eng::GameObject* g = i.get()) eng::destroy(g);
    listicons.clear();
}

}  // namespace vexlo
