#pragma once
// The forge editor's picker: a grid of the forms, growths or weapons that fit the
// archetype being edited. A part selector sets what to pick and for which archetype,
// sets the two callbacks and opens it; nothing is bought here, so a locked or unbought
// part can be looked at but not picked.
#include <string>
#include <vector>

#include "actors/WeaponDesign.h"
#include "actors/ForgePart.h"
#include "menus/SelectionScreen.h"

namespace vexlo {

class ForgeBullet_Data;
class ForgeLevelup_Data;
class WeaponController;

// What a part selector and its picker choose.
enum class ForgeOptionMode : int32_t { Bullet = 0, Levelup = 1, Weapon = 2 };

class Screen_ForgeOptionSelection : public eng::ComponentOf<Screen_ForgeOptionSelection, SelectionScreen> {
public:
    static constexpr const char* TypeName = "Screen_ForgeOptionSelection";
    static void describe(eng::Fields<Screen_ForgeOptionSelection>& f);

    ForgeWeaponType bullet_type = ForgeWeaponType::None;
    ForgeOptionMode mode = ForgeOptionMode::Bullet;
    int default_item_id = 1;
    // The damage-type frames, used where no HUD controller holds them.
    eng::Sprite slot_weapon_normal, slot_weapon_physical, slot_weapon_magic, slot_weapon_hybrid;

    // The base opening, then the title by mode.
    void ActivateFromOtherScreen(const std::string& button_to_select);

    bool BuyAllowed() const override { return false; }
    // Continues only with a part that may be picked.
    void OnScreenContinuePressed() override;
    // Owned, unlocked and not coming soon, or the debug override held.
    static bool Pickable(const IChallengeLockableElement& e);
    void OnBuyCompleted(IChallengeLockableElement* item) override;

    // The parts a picker of this mode lists for an archetype, in grid order.
    static std::vector<std::shared_ptr<ForgeBullet_Data>> Forms(ForgeWeaponType archetype);
    static std::vector<std::shared_ptr<ForgeLevelup_Data>> Growths(ForgeWeaponType archetype);
    static std::vector<WeaponController*> Weapons();
    // The title's key and English text for a mode.
    static std::pair<const char*, const char*> TitleOf(ForgeOptionMode mode);
    // The frame of a damage type: the HUD controller's when there is one, else these.
    static eng::Sprite FrameOf(DamageType type, const Screen_ForgeOptionSelection* fallback);

protected:
    std::vector<IChallengeLockableElement*> get_items_for_button_assignment() override;
    IChallengeLockableElement* perform_special_selection_after_activation() override;
    void update_button(eng::ui::Button& button, IChallengeLockableElement* element) override;
    void RefreshScrollViewSize() override;
};

}  // namespace vexlo
