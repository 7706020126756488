#pragma once
// The forge editor's slider rows: one per preset, made from the layout's row template
// inside its grid, and the rules between them. A clip of one hides the fire-rate row
// (its default put back, the arrows skipping it); a penetration of -1 reads "Inf.";
// the grid's cells shrink so that every row fits; rows link up and down.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "foundations/ForgeSliderPresetData.h"

namespace eng::ui {
class Selectable;
}  // namespace eng::ui

namespace vexlo {

class ForgeBullet_Data;
class WeaponController;
class WeaponSlider;

class ForgeSliderGrid {
public:
    // Rows by preset key (type + 1000 x target); an empty entry marks a disabled preset.
    using SliderMap = std::map<int32_t, eng::Ref<WeaponSlider>>;

    ForgeSliderGrid() = default;
    ForgeSliderGrid(const ForgeSliderGrid&) = delete;
    ForgeSliderGrid& operator=(const ForgeSliderGrid&) = delete;

    std::vector<eng::Ref<WeaponSlider>> all_sliders;
    SliderMap featureToSliderMap;
    // The grid's cell size when the layout came to life.
    eng::Vec2 glgCellDefaultSize{};

    // The row template ("xSliderTemplate"), whose parent is the grid.
    void SetTemplate(eng::GameObject* row_template);
    // Rows for the presets of the weapon's form, their rules, the grid fit; in a
    // support editor the main weapon's speed offers only forward (positive) values.
    void Build(WeaponController& weapon, std::shared_ptr<const ForgeBullet_Data> form,
               std::vector<ForgeSliderPresetData> presets, bool positive_speeds_only);
    // Destroys every row.
    void Clear();
    // Every row reads the weapon again.
    void SetupAll();
    // Every preset's default into the weapon (its overrides cleared first), one rebuild.
    void ApplyDefaults();
    // The name box above the first row; below the last row the control `below`, and
    // `up_to_last` lead up to the last row.
    void LinkNavigation(eng::ui::Selectable* name_box, eng::ui::Selectable* below,
                        const std::vector<eng::ui::Selectable*>& up_to_last);
    WeaponSlider* first() const;
    WeaponSlider* last() const;

    // One preset's default into the weapon: through its row when the map holds one (the
    // row moves and raises its event), else straight into the weapon.
    static void DefaultApplyPreset(WeaponController& weapon, const ForgeBullet_Data* form,
                                   const ForgeSliderPresetData& preset, SliderMap* map, bool immediate_refresh);
    // The fitting cell height of n rows in a grid of height h.
    static int32_t FittingCellHeight(float h, float top, float bottom, float spacing, size_t n);

private:
    void CreateSlider(WeaponController& weapon, const ForgeSliderPresetData& preset);
    void ammoInClipChanged(WeaponSlider& clip, int32_t value);
    static void penetrationChanged(WeaponSlider& slider, int32_t value);
    void fit_grid();

    eng::Ref<eng::GameObject> template_;
    eng::Ref<WeaponController> weapon_;
    std::shared_ptr<const ForgeBullet_Data> form_;
    std::vector<ForgeSliderPresetData> presets_;
    // Rows' event handlers hold this weakly: they outlive nothing of the grid.
    std::shared_ptr<ForgeSliderGrid*> self_ = std::make_shared<ForgeSliderGrid*>(this);
};

}  // namespace vexlo
