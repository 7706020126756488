/*
 * Turns dropdown choices into direct changes of the profile, the hero and the level's clock. The
 * first activation finds the widgets, subscribes the handlers and fills the lists; later ones
 * reuse them. Choosing a slot copies its present content into the type and level dropdowns, and
 * nothing in the game changes until an Apply method reads the dropdowns back. List positions are
 * the link between the two sides: classes and weapons sit one below their option because "None"
 * comes first, while waves and upgrades match theirs exactly. An equipment, weapon or upgrade
 * apply then starts refresh_timer, which update counts down before it marks the HUD dirty.
 */
#include "interface/CheatScreen.h"

#include <algorithm>

#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/NumberFormat.h"
#include "interface/GUIPauseControl.h"
#include "interface/kit/ButtonClicks.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(CheatScreen);

void CheatScreen::describe(eng::Fields<CheatScreen>& f) {
    f.add("previousScreen", &UIScreen::previousScreen).add("useStack", &UIScreen::useStack);
}

// Only the base part is copied, so wired_ and filled_ start false and the copy's first activation
// does the full setup.
CheatScreen::CheatScreen(const CheatScreen& o) : eng::ComponentOf<CheatScreen, UIScreen>(o) {}

namespace {
PlayerLogic* hero() {
    LevelSettings* level = LevelSettings::Instance.get();
    return level ? level->hero() : nullptr;
}

const std::vector<eng::Ref<eng::GameObject>>* weapon_templates() {
    GameLogic* g = GameLogic::Instance.get();
    return g ? &g->weaponObjects : nullptr;
}

// Takes any index, so callers can pass a dropdown value less one unchecked; a bad index or an
// empty entry gives nullptr.
WeaponController* weapon_template(int i) {
    const auto* list = weapon_templates();
    if (!list || i < 0 || i >= static_cast<int>(list->size())) return nullptr;
    eng::GameObject* t = (*list)[static_cast<size_t>(i)].get();
    return t ? t->get_component<WeaponController>() : nullptr;
}

const std::vector<std::shared_ptr<Game_Equip>>& unlocks() {
    // The function returns a reference, so the fallback must outlive the call; hence a static
    // empty list.
    static const std::vector<std::shared_ptr<Game_Equip>> none;
    return GameLogic::profile.game_unlocks ? *GameLogic::profile.game_unlocks : none;
}

// "0" up to last, inclusive (none when last is below 0).
void fill_numbers(eng::ui::Dropdown* d, int last) {
    if (!d) return;
    d->options.clear();
    for (int i = 0; i <= last; ++i) d->options.push_back({NumberFormat::ToString(i), {}});
    // Set silently, because a notification here would run the change handlers while fill is still
    // halfway through the lists.
    d->set_value_without_notify(0);
    d->refresh_shown_value();
}

void fill_names(eng::ui::Dropdown* d, std::vector<std::string> names) {
    if (!d) return;
    d->options.clear();
    for (auto& n : names) d->options.push_back({std::move(n), {}});
    d->set_value_without_notify(0);
    d->refresh_shown_value();
}

// A missing dropdown reads as 0, meaning the first slot, level 0 or "None".
int value(const eng::Ref<eng::ui::Dropdown>& d) { return d ? d->value() : 0; }

void set(const eng::Ref<eng::ui::Dropdown>& d, int v) {
    if (eng::ui::Dropdown* dd = d.get()) dd->set_value_without_notify(v);
}

// A level from a list sized by another element: held within 0..top.
int clamped(int level, int top, const std::string& what) {
    // std::clamp needs its upper bound not below its lower one, hence the max with 0. A level of 7
    // with a top of 4 becomes 4 and is logged.
    const int c = std::clamp(level, 0, std::max(top, 0));
    if (c != level) eng::log_info("Cheats: level " + std::to_string(level) + " of " + what + " held at " + std::to_string(c));
    return c;
}
}  // namespace

Game_Equip* CheatScreen::ClassInSlot(int k) {
    if (k < 0) return nullptr;
    // k counts down only on classes that pass the level test, because it comes last in the
    // condition. With levels 0, 3, 0, 2, slot 0 is the second class and slot 1 the fourth.
    for (const auto& c : GameLogic::profile.game_classes)
        if (c && c->level > 0 && k-- == 0) return c.get();
    return nullptr;
}

WeaponController* CheatScreen::WeaponInSlot(PlayerLogic& h, int k) {
    const std::vector<WeaponController*> all = h.all_weapons();
    return k >= 0 && k < static_cast<int>(all.size()) ? all[static_cast<size_t>(k)] : nullptr;
}

void CheatScreen::Activate() {
    UIScreen::Activate();
    // Wiring comes before filling, since fill writes into the dropdowns that wire finds.
    wire();
    if (filled_) return;
    filled_ = true;
    fill();
    // Filling sets the dropdowns without notifying, so the handlers are called by hand to show
    // what the first class slot and weapon slot hold.
    xEquipSlotDropValueChanged();
    xWeaponSlotDropValueChanged();
}

void CheatScreen::wire() {
    // A second pass would subscribe each handler again and run it twice per change.
    if (wired_) return;
    wired_ = true;
    eng::GameObject& root = game_object();
    // A missing dropdown is logged and leaves an empty Ref, which the helpers above accept, so the
    // rest of the screen still works.
    auto drop = [&root](const char* name) {
        eng::GameObject* g = ExtensionMethods::FindChildByNameRecursive(&root, name);
        eng::ui::Dropdown* d = g ? g->get_component<eng::ui::Dropdown>() : nullptr;
        if (!d) eng::log_warning(std::string("Cheats: no dropdown \"") + name + "\"");
        return eng::Ref<eng::ui::Dropdown>(d);
    };
    WaveSelectDrop = drop("xWaveDrop");
    EquipSlotDrop = drop("xEquipSlotDrop");
    EquipTypeDrop = drop("xEquipTypeDrop");
    EquipLevelDrop = drop("xEquipLevelDrop");
    WeaponSlotDrop = drop("xWeaponSlotDrop");
    WeaponTypeDrop = drop("xWeaponTypeDrop");
    WeaponLevelDrop = drop("xWeaponLevelDrop");
    UnlockTypeDrop = drop("xUnlockTypeDrop");
    UnlockLevelDrop = drop("xUnlockLevelDrop");
    eng::Ref<CheatScreen> self(this);
    // The subscription holds a Ref instead of a bare this and checks it on each change, so the
    // handler is skipped when the Ref yields no screen.
    auto on_change = [self](const eng::Ref<eng::ui::Dropdown>& d, void (CheatScreen::*fn)()) {
        if (eng::ui::Dropdown* dd = d.get()) dd->on_value_changed.subscribe([self, fn](int) {
            if (CheatScreen* s = self.get()) (s->*fn)();
        });
    };
    // Only these three dropdowns drive others; the rest are simply read when an Apply button is
    // pressed.
    on_change(EquipSlotDrop, &CheatScreen::xEquipSlotDropValueChanged);
    on_change(WeaponSlotDrop, &CheatScreen::xWeaponSlotDropValueChanged);
    on_change(UnlockTypeDrop, &CheatScreen::xUnlockTypeDropValueChanged);
    for (auto [name, fn] : {std::pair{"xApplyWave", &CheatScreen::ApplyChangeWave},
                            std::pair{"xApplyEquip", &CheatScreen::ApplyEquipChange},
                            std::pair{"xApplyWeapon", &CheatScreen::ApplyChangeWeapon},
                            std::pair{"xApplyUnlock", &CheatScreen::ApplyUnlockChange},
                            std::pair{"xResume", &CheatScreen::OnResume}}) {
        if (!ButtonClicks::Call(ExtensionMethods::FindChildByNameRecursive(&root, name), *this, fn))
            eng::log_warning(std::string("Cheats: no button \"") + name + "\"");
    }
}

void CheatScreen::fill() {
    sorted_waves.clear();
    if (const LevelSettings* level = LevelSettings::Instance.get())
        for (const auto& w : level->spawnWaves) sorted_waves.push_back({w.name, w.delayMinutes});
    // Sorted before the names are taken, so that option i of the wave list is sorted_waves[i],
    // which ApplyChangeWave relies on.
    std::stable_sort(sorted_waves.begin(), sorted_waves.end(),
                     [](const WaveEntry& a, const WaveEntry& b) { return a.delayMinutes < b.delayMinutes; });
    std::vector<std::string> names;
    for (const auto& w : sorted_waves) names.push_back(w.name);
    fill_names(WaveSelectDrop.get(), std::move(names));

    const PlayerLogic* h = hero();
    // Three slots give the options 0 to 2. Without a hero the last number is -1 and the list stays
    // empty.
    fill_numbers(EquipSlotDrop.get(), h ? static_cast<int>(h->equip_slots_c) - 1 : -1);
    names = {"None"};
    // An empty entry still gets a "?" row: leaving it out would shift the later classes away from
    // their option less one.
    for (const auto& c : GameLogic::profile.game_classes) names.push_back(c && c->data ? c->data->name : "?");
    fill_names(EquipTypeDrop.get(), std::move(names));
    const auto& classes = GameLogic::profile.game_classes;
    // Classes count from 0, not owned, up to max_level inclusive. Without a usable first class
    // only "0" is offered.
    fill_numbers(EquipLevelDrop.get(), !classes.empty() && classes[0] && classes[0]->data ? classes[0]->max_level() : 0);

    fill_numbers(WeaponSlotDrop.get(), h ? static_cast<int>(h->weapon_slots_c) - 1 : -1);
    names = {"None"};
    if (const auto* list = weapon_templates())
        for (const auto& t : *list) names.push_back(t ? t->name() : "?");
    fill_names(WeaponTypeDrop.get(), std::move(names));
    const WeaponController* first = weapon_template(0);
    // Weapon levels start at 0 for the first one, so the top is one below max_level: a maximum of
    // 8 lists 0 to 7.
    fill_numbers(WeaponLevelDrop.get(), first ? first->max_level() - 1 : 0);

    names.clear();
    for (const auto& u : unlocks()) names.push_back(u && u->data ? u->data->name : "?");
    // There is no "None" row here, so option i is upgrade i.
    fill_names(UnlockTypeDrop.get(), std::move(names));
    const auto& u = unlocks();
    fill_numbers(UnlockLevelDrop.get(),
                 !u.empty() && u[0] && u[0]->data ? static_cast<int>(u[0]->data->levelup_configuration.size()) : 0);
}

void CheatScreen::onCompletelyOpen() {
    UIScreen::onCompletelyOpen();
    // The first widget as read, the wave list (the rows lie in the tree bottom first,
    // so that an open list draws over the rows below it).
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    if (es && WaveSelectDrop) es->set_selected(&WaveSelectDrop->game_object());
    else GameObjectExtensions::SelectRecursive(game_object());
}

// The slot's class is looked up in the full list by its data's ID to find its option. An empty
// slot, or a class that is not found, falls through to "None" at level 0.
void CheatScreen::xEquipSlotDropValueChanged() {
    const Game_Equip* c = ClassInSlot(value(EquipSlotDrop));
    const auto& classes = GameLogic::profile.game_classes;
    for (size_t i = 0; c && i < classes.size(); ++i)
        if (classes[i] && classes[i]->data && c->data && classes[i]->data->ID == c->data->ID) {
            set(EquipTypeDrop, static_cast<int>(i) + 1);
            set(EquipLevelDrop, c->level);
            return;
        }
    set(EquipTypeDrop, 0);
    set(EquipLevelDrop, 0);
}

void CheatScreen::xWeaponSlotDropValueChanged() {
    PlayerLogic* h = hero();
    const WeaponController* w = h ? WeaponInSlot(*h, value(WeaponSlotDrop)) : nullptr;
    const auto* list = weapon_templates();
    // The hero's weapon is matched to a template by unique_id, not by pointer. The loop does not
    // start without a weapon or a template list, which leads to "None".
    for (size_t i = 0; w && list && i < list->size(); ++i)
        if (const WeaponController* t = weapon_template(static_cast<int>(i)); t && t->unique_id == w->unique_id) {
            set(WeaponTypeDrop, static_cast<int>(i) + 1);
            set(WeaponLevelDrop, w->level);
            return;
        }
    set(WeaponTypeDrop, 0);
    set(WeaponLevelDrop, 0);
}

void CheatScreen::xUnlockTypeDropValueChanged() {
    const auto& u = unlocks();
    const int i = value(UnlockTypeDrop);
    // An index outside the list or an empty entry leaves the level dropdown as it was.
    if (i >= 0 && i < static_cast<int>(u.size()) && u[static_cast<size_t>(i)])
        set(UnlockLevelDrop, u[static_cast<size_t>(i)]->level);
}

void CheatScreen::ApplyChangeWave() {
    LevelSettings* level = LevelSettings::Instance.get();
    const int i = value(WaveSelectDrop);
    // The value is 0 for a missing dropdown too, so the size check also covers a level without
    // waves.
    if (!level || i < 0 || i >= static_cast<int>(sorted_waves.size())) return;
    level->waves.completedWaves.clear();
    // The clock is set to the wave's own minute: with 60 seconds per wave and a delay of 5 it
    // becomes 300. The record of completed waves is emptied first.
    GameLogic::set_secondi_passati(level->seconds_per_wave * sorted_waves[static_cast<size_t>(i)].delayMinutes);
    GameLogic::run.frame_index = 0;
}

void CheatScreen::ApplyEquipChange() {
    // The slot's old class is cleared before the new one is set. In the other order, choosing the
    // same class with a new level would end at 0. For levels 2, 0, 3, putting the second class at
    // level 4 into slot 0 gives 0, 4, 3.
    if (Game_Equip* c = ClassInSlot(value(EquipSlotDrop))) c->level = 0;
    auto& classes = GameLogic::profile.game_classes;
    const int type = value(EquipTypeDrop);
    if (type > 0 && type <= static_cast<int>(classes.size()))
        if (Game_Equip* c = classes[static_cast<size_t>(type - 1)].get(); c && c->data)
            c->level = clamped(value(EquipLevelDrop), c->max_level(), c->data->name);
    if (PlayerLogic* h = hero()) {
        h->onEquipmentChanged();
        int sum = 0;
        for (const auto& c : classes)
            if (c) sum += c->level;
        // The hero's level is kept at one more than the sum of the class levels: 0, 4 and 3 make
        // level 8. Classes at level 0 add nothing to it.
        h->level = sum + 1;
    }
    refresh_timer = 10;
}

void CheatScreen::ApplyChangeWeapon() {
    PlayerLogic* h = hero();
    if (!h) return;
    // Looked up before anything is removed, because a slot number is only a position in the hero's
    // present weapon list.
    WeaponController* w = WeaponInSlot(*h, value(WeaponSlotDrop));
    const int type = value(WeaponTypeDrop);
    if (type > 0) {
        if (WeaponController* t = weapon_template(type - 1)) {
            // A different weapon has to leave the slot first. If the ids match, the weapon stays
            // and only its level is set. A chosen type without a template changes nothing.
            if (w && w->unique_id != t->unique_id) h->removeWeapon(*w);
            h->setWeaponLevel(*t, clamped(value(WeaponLevelDrop), t->max_level() - 1, t->game_object().name()));
        }
    } else if (w) {
        h->removeWeapon(*w);
    }
    refresh_timer = 10;
}

void CheatScreen::ApplyUnlockChange() {
    const auto& u = unlocks();
    const int i = value(UnlockTypeDrop);
    if (i >= 0 && i < static_cast<int>(u.size()))
        if (Game_Equip* e = u[static_cast<size_t>(i)].get(); e && e->data)
            e->level = clamped(value(UnlockLevelDrop), static_cast<int>(e->data->levelup_configuration.size()), e->data->name);
    // The hero is told after the level is written, so that it can work from the new value.
    if (PlayerLogic* h = hero()) h->onPersistancyChanged();
    refresh_timer = 10;
}

void CheatScreen::OnResume() { GUIPauseControl::ToggleCheatsMenu(); }

void CheatScreen::update() {
    if (refresh_timer <= 0) return;
    // Counts once per update and raises the flags only on the step from 1 to 0, after which it
    // stays idle. Another apply during the countdown sets it back to 10, so quick changes share
    // one redraw.
    if (--refresh_timer == 0) {
        GameLogic::run.ui_weapon_dirty = true;
        GameLogic::run.ui_equip_dirty = true;
        GameLogic::run.ui_any_dirty = true;
    }
}

}  // namespace vexlo
