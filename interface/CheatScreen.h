#pragma once
// The debug mode's cheat screen ("xCheatsScreen" under the HUD): jumps the run's
// clock to a wave, puts a class or a weapon of any level into a slot and sets a
// permanent upgrade's level, for the running game only. Paused while shown; the
// HUD redraws ten rendered frames after an apply. The level lists are sized by the
// first class, weapon and upgrade; an apply clamps the chosen level to what the
// chosen one has.
#include <string>
#include <vector>

#include "interface/kit/UIScreen.h"

namespace eng::ui {
class Dropdown;
}

namespace vexlo {

class Game_Equip;
class PlayerLogic;
class WeaponController;

class CheatScreen : public eng::ComponentOf<CheatScreen, UIScreen> {
public:
    static constexpr const char* TypeName = "CheatScreen";
    static void describe(eng::Fields<CheatScreen>& f);

    CheatScreen() = default;
    // A copy finds its own dropdowns and fills them again.
    CheatScreen(const CheatScreen& o);

    struct WaveEntry {
        std::string name;
        int delayMinutes = 0;
    };
    // The level's waves by their minute (equal minutes in their order), as listed.
    std::vector<WaveEntry> sorted_waves;

    eng::Ref<eng::ui::Dropdown> WaveSelectDrop, EquipSlotDrop, EquipTypeDrop, EquipLevelDrop, WeaponSlotDrop,
        WeaponTypeDrop, WeaponLevelDrop, UnlockTypeDrop, UnlockLevelDrop;
    // Rendered frames left before the HUD is told to redraw; 0 when idle.
    int refresh_timer = 0;

    bool isPauseScreen() const override { return true; }
    void Activate() override;
    void onCompletelyOpen() override;

    void xEquipSlotDropValueChanged();
    void xWeaponSlotDropValueChanged();
    void xUnlockTypeDropValueChanged();
    void ApplyChangeWave();
    void ApplyEquipChange();
    void ApplyChangeWeapon();
    void ApplyUnlockChange();
    void OnResume();

    // The class in class slot k: the k-th class with a level above 0; nullptr when none.
    static Game_Equip* ClassInSlot(int k);
    // The hero's weapon in weapon slot k; nullptr when none.
    static WeaponController* WeaponInSlot(PlayerLogic& hero, int k);

    void update() override;

private:
    void fill();
    void wire();
    bool filled_ = false;
    bool wired_ = false;
};

}  // namespace vexlo
