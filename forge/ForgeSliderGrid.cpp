/*
 * Builds the editor's slider rows from presets by cloning a template, keeping them in display
 * order in all_sliders and by compact type in featureToSliderMap. SetTemplate comes first, then
 * Build, which stores the weapon, form and presets that ApplyDefaults and the clip rule later use.
 * Defaults reach the weapon through a row's slider when there is one and directly when there is
 * none. Rows and weapon are held by handle, so they are tested for null before use.
 */
#include "forge/ForgeSliderGrid.h"

#include <algorithm>
#include <cmath>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeSliderValues.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "forge/WeaponSlider.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

using T = WeaponFeatureType;
using Target = SubWeaponFeatureTarget;

namespace {
constexpr int32_t kMainSpeedKey = static_cast<int32_t>(T::BulletSpeed);
constexpr int32_t kMaxCellHeight = 100;
}  // namespace

void ForgeSliderGrid::SetTemplate(eng::GameObject* row_template) {
    template_ = row_template;
    eng::GameObject* grid = row_template ? row_template->parent() : nullptr;
    // Remembers the cell size of the layout, because fit_grid overwrites it and needs the first
    // value to restore.
    if (auto* g = grid ? grid->get_component<eng::ui::GridLayoutGroup>() : nullptr) glgCellDefaultSize = g->cell_size;
}

WeaponSlider* ForgeSliderGrid::first() const { return all_sliders.empty() ? nullptr : all_sliders.front().get(); }
WeaponSlider* ForgeSliderGrid::last() const { return all_sliders.empty() ? nullptr : all_sliders.back().get(); }

void ForgeSliderGrid::Clear() {
    for (auto& r : all_sliders)
        if (WeaponSlider* s = r.get()) {
            // Detaching first takes the row out of the grid's children at once, whenever the
            // destruction itself takes effect.
            s->game_object().transform().set_parent(nullptr, false);
            eng::destroy(&s->game_object());
        }
    all_sliders.clear();
    featureToSliderMap.clear();
}

void ForgeSliderGrid::Build(WeaponController& weapon, std::shared_ptr<const ForgeBullet_Data> form,
                            std::vector<ForgeSliderPresetData> presets, bool positive_speeds_only) {
    Clear();
    weapon_ = &weapon;
    form_ = std::move(form);
    presets_ = std::move(presets);
    for (const ForgeSliderPresetData& p : presets_) CreateSlider(weapon, p);
    // The clip and penetration rules follow their rows.
    std::weak_ptr<ForgeSliderGrid*> self = self_;
    // A second pass, because the clip rule looks at neighbouring rows and needs them all created.
    // Each rule runs once for the current value and then again on every validated change.
    for (auto& r : all_sliders) {
        WeaponSlider* s = r.get();
        if (!s) continue;
        if (s->type == T::AmmoInClip) {
            ammoInClipChanged(*s, ForgeSliderValues::getValue(weapon, s->type, s->target));
            // The callback holds only a weak pointer, so it does nothing once the grid can no
            // longer be locked.
            s->GameplayValidate.subscribe([self](WeaponSlider* sl, int32_t v) {
                if (auto g = self.lock(); g && sl) (*g)->ammoInClipChanged(*sl, v);
            });
        } else if (s->type == T::Penetration) {
            penetrationChanged(*s, ForgeSliderValues::getValue(weapon, s->type, s->target));
            s->GameplayValidate.subscribe([](WeaponSlider* sl, int32_t v) {
                if (sl) penetrationChanged(*sl, v);
            });
        }
    }
    fit_grid();
    if (positive_speeds_only)
        if (auto it = featureToSliderMap.find(kMainSpeedKey); it != featureToSliderMap.end())
            if (WeaponSlider* s = it->second.get(); s && s->presetData) {
                auto& v = s->presetData->slider_values;
                // Trims the row's own copy of the values, so presets_ stays whole: -2, 0, 3, 5
                // becomes 3, 5. The row is then set up again on the shorter list.
                v.erase(std::remove_if(v.begin(), v.end(), [](int32_t x) { return x <= 0; }), v.end());
                s->Setup(true);
            }
}

void ForgeSliderGrid::CreateSlider(WeaponController& weapon, const ForgeSliderPresetData& preset) {
    const ForgeSliderPresetData p = ForgeSliderValues::ResolveOverride(preset, form_.get());
    // A preset disabled after the form's override gets no row. The map keeps an empty handle for
    // it, and its default, if it has one, is written straight to the weapon.
    if (!p.slider_enabled) {
        featureToSliderMap[p.compact_type()] = eng::Ref<WeaponSlider>();
        bool has_default = false;
        const int32_t v = ForgeSliderValues::getDefault(weapon, form_.get(), p, has_default);
        if (has_default) ForgeSliderValues::SetValueWeapon(v, &weapon, p.sliderType, p.featureTarget, true);
        return;
    }
    eng::GameObject* tpl = template_.get();
    if (!tpl) {
        eng::log_error("Forge editor: the layout lacks xSliderTemplate");
        return;
    }
    eng::GameObject* go = eng::instantiate(*tpl, tpl->parent());
    if (!go) return;
    go->set_name("xSlider " + NameOf(p.sliderType) + " " + NameOf(p.featureTarget));
    auto* s = go->get_component<WeaponSlider>();
    if (!s) {
        eng::log_error("Forge editor: xSliderTemplate has no WeaponSlider");
        eng::destroy(go);
        return;
    }
    // The row's Setup comes after its preset is stored and its object is active.
    s->presetData = p;
    go->set_active(true);
    s->Setup(true);
    all_sliders.push_back(s);
    featureToSliderMap[p.compact_type()] = s;
}

void ForgeSliderGrid::DefaultApplyPreset(WeaponController& weapon, const ForgeBullet_Data* form,
                                         const ForgeSliderPresetData& preset, SliderMap* map, bool immediate_refresh) {
    const ForgeSliderPresetData p = ForgeSliderValues::ResolveOverride(preset, form);
    bool has_default = false;
    const int32_t v = ForgeSliderValues::getDefault(weapon, form, p, has_default);
    if (!has_default) return;
    // With a live row the value goes through the slider, and immediate_refresh is not used.
    // Without one it goes directly to the weapon.
    if (map && p.slider_enabled)
        if (auto it = map->find(p.compact_type()); it != map->end())
            if (WeaponSlider* s = it->second.get()) {
                s->SetValue(v);
                return;
            }
    ForgeSliderValues::SetValueWeapon(v, &weapon, p.sliderType, p.featureTarget, immediate_refresh);
}

void ForgeSliderGrid::ApplyDefaults() {
    WeaponController* w = weapon_.get();
    if (!w) return;
    // Old sub-weapon values go first, so none outlives a preset without a default. The stats are
    // refreshed once after all presets instead of once for each.
    w->subWeaponFeatures.clear();
    for (const auto& p : presets_) DefaultApplyPreset(*w, form_.get(), p, &featureToSliderMap, false);
    if (!presets_.empty()) w->refresh_weapon_stats();
}

void ForgeSliderGrid::SetupAll() {
    for (auto& r : all_sliders)
        if (WeaponSlider* s = r.get()) s->Setup(true);
}

void ForgeSliderGrid::ammoInClipChanged(WeaponSlider& clip, int32_t value) {
    // The partner is the row for the time between shots with the same target as the clip; without
    // one there is nothing to show or hide.
    int partner = -1;
    for (size_t i = 0; i < all_sliders.size(); ++i)
        if (WeaponSlider* s = all_sliders[i].get(); s && s->type == T::TimeBtwShots && s->target == clip.target) {
            partner = static_cast<int>(i);
            break;
        }
    if (partner < 0) return;
    // The partner needs a row on both sides, because hiding it joins those two to each other.
    if (partner == 0 || partner + 1 == static_cast<int>(all_sliders.size())) {
        eng::log_error(
            "Since the time btw shot slider must be activated and deactivated, i need it not to be the first nor last "
            "slider");
        return;
    }
    WeaponSlider* it = all_sliders[static_cast<size_t>(partner)].get();
    WeaponSlider* above = all_sliders[static_cast<size_t>(partner - 1)].get();
    WeaponSlider* below = all_sliders[static_cast<size_t>(partner + 1)].get();
    eng::ui::Slider* a = above ? above->slider() : nullptr;
    eng::ui::Slider* b = below ? below->slider() : nullptr;
    // Time between shots matters only for a clip of 2 or more. The row then returns between its
    // neighbours and is set up afresh.
    if (value > 1) {
        if (a) a->select_on_down = it->slider();
        if (b) b->select_on_up = it->slider();
        it->set_DisabledFromScene(false);
        it->Setup(true);
        return;
    }
    // Navigation skips the hidden row: in the order A, partner, B, down from A leads to B and up
    // from B leads to A.
    if (a) a->select_on_down = b;
    if (b) b->select_on_up = a;
    // The time between shots goes back to its default while the row is still enabled; only then is
    // the row hidden.
    if (WeaponController* w = weapon_.get())
        for (const auto& p : presets_)
            if (p.sliderType == T::TimeBtwShots && p.featureTarget == Target::MainWeapon) {
                DefaultApplyPreset(*w, form_.get(), p, &featureToSliderMap, true);
                break;
            }
    it->set_DisabledFromScene(true);
}

void ForgeSliderGrid::penetrationChanged(WeaponSlider& slider, int32_t value) {
    // -1 is unlimited penetration and is shown as text. Any other value first removes that text,
    // then writes the number without notifying, so that the box does not report it as an edit.
    if (value == -1) {
        slider.set_AlternativeValueForTextbox("Inf.");
        return;
    }
    slider.set_AlternativeValueForTextbox(std::nullopt);
    if (eng::ui::InputField* box = slider.textbox()) box->set_text_without_notify(NumberFormat::ToString(int64_t{value}));
}

int32_t ForgeSliderGrid::FittingCellHeight(float h, float top, float bottom, float spacing, size_t n) {
    if (n == 0) return 0;
    // Solves n * c + (n - 1) * spacing = h - top - bottom for the cell height c. With h = 500, 10
    // above and below, spacing 5 and 5 rows it is 485 / 5 - 5 = 92. The fraction is cut off so
    // that the rows do not overrun, and a result that is not finite gives 0.
    const float c = (spacing + (h - (top + bottom))) / static_cast<float>(n) - spacing;
    return std::isfinite(c) ? static_cast<int32_t>(std::trunc(c)) : 0;
}

void ForgeSliderGrid::fit_grid() {
    eng::GameObject* tpl = template_.get();
    eng::GameObject* grid_go = tpl ? tpl->parent() : nullptr;
    auto* grid = grid_go ? grid_go->get_component<eng::ui::GridLayoutGroup>() : nullptr;
    auto* rt = grid_go ? grid_go->get_component<eng::ui::RectTransform>() : nullptr;
    if (!grid || !rt || all_sliders.empty()) return;
    const int32_t c =
        FittingCellHeight(rt->rect().h, grid->padding[2], grid->padding[3], grid->spacing.y, all_sliders.size());
    // On a phone the cells take the fitting height, elsewhere only when the default is too tall,
    // and never more than 100. A fit of 92 gives 92 on a phone, but a default of 80 stays 80
    // elsewhere. The else branch undoes the shrinking of an earlier, longer list.
    if (GameLogic::phone || glgCellDefaultSize.y > static_cast<float>(c)) {
        grid->cell_size = {grid->cell_size.x, static_cast<float>(std::min(c, kMaxCellHeight))};
    } else {
        grid->cell_size = glgCellDefaultSize;
    }
}

void ForgeSliderGrid::LinkNavigation(eng::ui::Selectable* name_box, eng::ui::Selectable* below,
                                     const std::vector<eng::ui::Selectable*>& up_to_last) {
    std::vector<eng::ui::Slider*> rows;
    for (auto& r : all_sliders)
        if (WeaponSlider* s = r.get(); s && s->slider()) rows.push_back(s->slider());
    // Rows without a slider are left out, so the chain runs past them. The first row leads up to
    // the name box.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->navigation = eng::ui::NavigationMode::Explicit;
        rows[i]->select_on_up = i > 0 ? static_cast<eng::ui::Selectable*>(rows[i - 1]) : name_box;
        if (i + 1 < rows.size()) rows[i]->select_on_down = rows[i + 1];
    }
    // With no rows the name box and the controls below keep the links they had.
    if (rows.empty()) return;
    rows.back()->select_on_down = below;
    // Several controls can lie below the grid; each of them leads up to the last row, while that
    // row leads down to just one.
    for (eng::ui::Selectable* s : up_to_last)
        if (s) s->select_on_up = rows.back();
    if (name_box) name_box->select_on_down = rows.front();
}

}  // namespace vexlo
