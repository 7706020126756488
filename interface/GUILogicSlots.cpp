// The HUD's class slots and the hero's face.
#include <algorithm>
#include <memory>
#include <vector>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/NumberFormat.h"
#include "interface/GUILogic.h"

namespace vexlo {

namespace {
// Null both when the run has no player object and when that object carries no PlayerLogic, so
// callers need a single check.
PlayerLogic* hero() {
    eng::GameObject* p = GameLogic::run.Player.get();
    return p ? p->get_component<PlayerLogic>() : nullptr;
}

// The run's classes in the order they were gained.
std::vector<std::shared_ptr<Game_Equip>> run_classes() {
    // Entries that are null, lack data or stand at level 0 are dropped, so the caller can use each
    // one unchecked. The shared pointers keep them alive while the slots are drawn.
    std::vector<std::shared_ptr<Game_Equip>> out;
    for (const auto& g : GameLogic::profile.game_classes)
        if (g && g->data && g->level > 0) out.push_back(g);
    // Equal times keep their profile order, which holds each class in the same slot from one
    // refresh to the next.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->time_acquired < b->time_acquired; });
    return out;
}

}  // namespace

void GUILogic::refresh_classes() {
    if (!class_grid_) return;
    const auto classes = run_classes();
    eng::Transform& grid = class_grid_->transform();
    // The grid's own children set the limit: with 3 classes and 2 slots, the third class is not
    // drawn.
    for (size_t k = 0; k < grid.child_count(); ++k) {
        eng::GameObject& slot = grid.child_object(k);
        auto* frame = slot.get_component<eng::ui::Image>();
        eng::GameObject* icon = slot.transform().child_count() > 0 ? &slot.transform().child_object(0) : nullptr;
        eng::GameObject* level = slot.transform().child_count() > 1 ? &slot.transform().child_object(1) : nullptr;
        // has guards every classes[k] below; past the end the slot is just dimmed and its parts
        // hidden.
        const bool has = k < classes.size();
        if (frame) frame->color = has ? eng::Color::white() : eng::Color{1, 1, 1, 0.5f};
        if (icon) {
            icon->set_active(has);
            if (has)
                if (auto* img = icon->get_component<eng::ui::Image>()) img->sprite = classes[k]->ElementIcon();
        }
        if (level) {
            level->set_active(has);
            if (has)
                if (auto* t = level->get_component<eng::ui::Text>()) t->set_text(NumberFormat::ToString(classes[k]->level));
        }
    }
}

// Run from start, so the hero must be in place by then for the face to change.
void GUILogic::show_face() {
    eng::ui::Image* face = image_named("xActorFace");
    const PlayerLogic* p = hero();
    if (face && p && p->gameplayFaceUI) face->sprite = p->gameplayFaceUI;
}

}  // namespace vexlo
