/*
 * Fills the end-of-run summary from the run's statistics, the hero and the saved profile, then
 * leads out to the title or back into the same scene. A victory sets IsWinning and calls Show;
 * start then fills the sections one by one, each in its own safe_call, since named throws when an
 * object it needs is missing. The weapon rows are gathered once and serve both the table and the
 * analytics event. Both buttons end in leave_run, which clears the statistics, so everything that
 * reads them has to come earlier.
 */
#include "interface/GameOverScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "actors/CollectibleLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "control/VictoryEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"
#include "interface/GUILogic.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/UIAnimator.h"
#include "presentation/SoundManager.h"
#include "services/AnalitycsManager.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

namespace {

// This and image_of accept null, so the result of a failed lookup can be passed straight in and
// simply does nothing.
eng::ui::Text* text_of(eng::GameObject* go) { return go ? go->get_component<eng::ui::Text>() : nullptr; }
eng::ui::Image* image_of(eng::GameObject* go) { return go ? go->get_component<eng::ui::Image>() : nullptr; }

// An index past the last child gives null, which lets callers ask for parts that a slot may lack.
eng::GameObject* child(eng::GameObject& go, size_t i) {
    eng::Transform& t = go.transform();
    return i < t.child_count() ? &t.child_object(i) : nullptr;
}

void set_text(eng::GameObject* go, const std::string& s) {
    if (eng::ui::Text* t = text_of(go)) t->set_text(s);
}

// The first component of a kind in a hierarchy, the object itself first.
template <class T>
T* first_in(eng::GameObject& go) {
    if (T* c = go.get_component<T>()) return c;
    return go.get_component_in_children<T>(true);
}

// Null when the run has no player object or that object carries no PlayerLogic; callers substitute
// blanks or zeros.
PlayerLogic* hero() {
    eng::GameObject* h = GameLogic::run.Player.get();
    return h ? h->get_component<PlayerLogic>() : nullptr;
}

}  // namespace

void GameOverScreen::describe(eng::Fields<GameOverScreen>& f) { f.add("IsWinning", &GameOverScreen::IsWinning); }
VEXLO_REGISTER_COMPONENT(GameOverScreen);

namespace {
// The victory ends on the summary, as a win.
const auto kVictorySummary = VictoryEvents::Reached.subscribe([](VictoryEvents::Moment m) {
    // The subscription belongs to a file-level constant and not to a screen, so the screen is
    // looked up only when the moment arrives.
    if (m != VictoryEvents::Moment::Summary) return;
    eng::Engine* engine = eng::Engine::current();
    GameOverScreen* screen = engine ? engine->scenes().find_object_of_type<GameOverScreen>(true) : nullptr;
    if (!screen) {
        eng::log_error("Could no fild gameoverScreen");
        return;
    }
    // Has to be set before Show, because the header, the buttons and the analytics event read it
    // while the summary is being filled.
    screen->IsWinning = true;
    screen->Show();
});
}  // namespace

std::string GameOverScreen::TimeText(int seconds) {
    // Negative times show as 0:00. Minutes don't roll over into hours: 125 gives 2:05 and 3725
    // gives 62:05.
    seconds = std::max(seconds, 0);
    return NumberFormat::ToString(seconds / 60) + ":" + NumberFormat::Format(seconds % 60, "00");
}

std::string GameOverScreen::DamageText(int64_t damage) {
    // Both limits are exclusive and the division drops the remainder: 1000000 is printed in full,
    // 2500999 becomes "2500 k" and 1500000000 becomes "1500 m".
    if (damage > 1000000000) return NumberFormat::ToString(damage / 1000000) + " m";
    if (damage > 1000000) return NumberFormat::ToString(damage / 1000) + " k";
    return NumberFormat::ToString(damage);
}

// For objects a section can't do without; the throw ends that section. Optional objects are looked
// up with find and tested instead.
eng::GameObject* GameOverScreen::named(const char* name) {
    eng::GameObject* go = game_object().find(name);
    if (!go) throw std::runtime_error(std::string("GameOverScreen: no \"") + name + "\"");
    return go;
}

void GameOverScreen::Show() {
    // The object is made active first, so that the opening animation runs on a live screen.
    game_object().set_active(true);
    if (UIAnimator* anim = game_object().get_component<UIAnimator>()) anim->OpenUI(0.0f);
}

void GameOverScreen::start() {
    if (GameLogic::phone) GUILogic::HideVirtualInput();
    eng::safe_call("summary achievement", [] { ReportFirstRunAchievement(); });
    // Copied before the sections run, because fill_stats prints the survival time from Statistics
    // and not from GameLogic.
    Statistics::run.time_survived = GameLogic::run.secondi_passati;
    eng::safe_call("summary labels", [this] { fill_labels(); });
    // Must follow the labels: both write "xTitle", and on a win the header replaces the "Game
    // Over" text set there.
    eng::safe_call("summary header", [this] { fill_header(); });
    eng::safe_call("summary figures", [this] { fill_stats(); });
    eng::safe_call("summary upgrades", [this] { fill_unlocks(); });
    eng::safe_call("summary classes", [this] { fill_classes(); });
    eng::safe_call("summary collectables", [this] { fill_collectables(); });
    // Declared outside the calls so that the analytics step can reuse it. If gathering the rows
    // throws, it stays empty and the event still goes out without a weapon.
    std::vector<WeaponRow> rows;
    eng::safe_call("summary weapons", [this, &rows] {
        rows = weapon_rows();
        fill_weapon_table(rows);
    });
    eng::safe_call("summary buttons", [this] { bind_buttons(); });
    eng::safe_call("summary analytics", [this, &rows] { report_run(rows); });
    eng::safe_call("summary upgrade hint", [this] { fill_unlock_hint(); });
}

void GameOverScreen::ReportFirstRunAchievement() {
    // Acts as a gate: the rest runs only when unlock returns true for this flag.
    if (!GameLogic::profile.unlock(AchievementFlagKey)) return;
    GameLogic* g = GameLogic::Instance.get();
    // The challenge is taken from the first entry of mapObjects, whichever level was just played.
    // An empty list or an entry without LevelSettings reports nothing.
    LevelSettings* first = g && !g->mapObjects.empty() && g->mapObjects.front()
                               ? g->mapObjects.front()->get_component<LevelSettings>()
                               : nullptr;
    if (!first) return;
    // Earned offline: the mark stays until a signed-in report succeeds.
    if (ServiceWrapper::Unlock(first->locking_challenge) != ServiceWrapper::Success)
        ServiceWrapper::MarkPendingAchievement(first->locking_challenge.steam_achi_key);
}

void GameOverScreen::fill_labels() {
    struct Label {
        const char* object;
        const char* key;
        const char* fallback;
    };
    // Each row pairs an object name with its localization key and a fallback text. Objects absent
    // from the scene are skipped, so a new label needs only a new row here.
    static const Label labels[] = {
        {"xTitle", "Gameover_title", "Game Over"},
        {"xUpgradesLabel", "Gameover_upgrades", "Upgrades"},
        {"xClassesLabel", "Gameover_classes", "Classes"},
        {"xCollectablesLabel", "Gameover_collectables", "Found"},
        {"xWeaponHeaderName", "Gameover_weapon", "Weapon"},
        {"xWeaponHeaderLevel", "Gameover_weapon_level", "Lv"},
        {"xWeaponHeaderDps", "Gameover_weapon_dps", "DPS"},
        {"xWeaponHeaderDamage", "Gameover_weapon_damage", "Damage"},
        {"xWeaponHeaderTime", "Gameover_weapon_time", "Time"},
        {"UnlocksAvailable", "Gameover_unlocks_available", "New upgrades can be bought!"},
        {"xText", "Gameover_to_title", "To Title"},
        {"xRetryText", "Gameover_retry", "Retry"},
    };
    for (const Label& l : labels)
        if (eng::GameObject* go = game_object().find(l.object))
            set_text(go, LocalizationHelper::GetLocalization(l.key, l.fallback));
}

void GameOverScreen::fill_header() {
    // A defeat keeps the title that fill_labels wrote, along with its colour from the scene.
    if (IsWinning)
        if (eng::ui::Text* t = text_of(named("xTitle"))) {
            t->set_text(LocalizationHelper::GetLocalization("Gameover_survived_title", "Survived!"));
            t->color = WinTitleColor;
        }
    PlayerLogic* h = hero();
    // Without a hero the name is blanked, so no placeholder text from the scene remains; the
    // portrait, by contrast, keeps the sprite it has.
    set_text(named("xHeroName"), h ? h->gameplayName : std::string());
    if (eng::ui::Image* img = image_of(named("xHeroSprite"))) {
        if (h) img->sprite = h->gameplaySprite;
        // Simple drawing with a preserved aspect keeps the portrait's proportions whatever the
        // size of its frame.
        img->image_type = eng::ui::ImageType::Simple;
        img->preserve_aspect = true;
    }
    LevelSettings* level = LevelSettings::Instance.get();
    set_text(named("xMap"), level ? level->ElementName() : std::string());
}

void GameOverScreen::fill_stats() {
    const Statistics::Run& s = Statistics::run;
    // The labels and values below are paired by position, and row k of "xStats" takes entry k of
    // both. Reordering one array means reordering the other.
    const std::string labels[5] = {
        LocalizationHelper::GetLocalization("Gameover_survived", "Survived"),
        LocalizationHelper::GetLocalization("Gameover_gold_earned", "Gold Earned"),
        LocalizationHelper::GetLocalization("Gameover_level_reached", "Level Reached"),
        LocalizationHelper::GetLocalization("Gameover_enemies_defeated", "Enemies defeated"),
        LocalizationHelper::GetLocalization("Gameover_damage_taken", "Damage taken"),
    };
    const std::string values[5] = {
        TimeText(s.time_survived),
        NumberFormat::Format(s.gold_earned, "0."),
        NumberFormat::ToString(s.level_reached),
        NumberFormat::ToString(s.num_enemies_defeated),
        NumberFormat::ToString(static_cast<int64_t>(std::trunc(s.damage))),
    };
    eng::GameObject& stats = *named("xStats");
    // A sixth row would read past the end of both arrays. Fewer rows are fine and just leave out
    // the last figures.
    if (stats.transform().child_count() > 5) throw std::runtime_error("GameOverScreen: more than five \"xStats\" children");
    for (size_t k = 0; k < stats.transform().child_count(); ++k) {
        eng::GameObject& row = stats.transform().child_object(k);
        set_text(&row, labels[k]);
        // The row object itself carries the label text and its first child carries the value.
        set_text(child(row, 0), values[k]);
    }
}

void GameOverScreen::fill_unlocks() {
    std::vector<const Game_Equip*> shown;
    // The filter runs before slots are handed out, so unlocks that aren't meant for this screen
    // take up no slot. The order is that of game_unlocks_sorted.
    for (const auto& g : GameLogic::profile.game_unlocks_sorted)
        if (g && g->data && g->data->ShowInGameover) shown.push_back(g.get());
    eng::GameObject& slots = *named("xUnlocks");
    for (size_t k = 0; k < slots.transform().child_count(); ++k) {
        eng::GameObject& slot = slots.transform().child_object(k);
        // An unlock at level 0 hides its slot but still uses up the position: levels 2, 0 and 1
        // show the first and third slots and leave the second hidden. Slots beyond the list are
        // hidden too.
        if (k >= shown.size() || shown[k]->level == 0) {
            slot.set_active(false);
            continue;
        }
        slot.set_active(true);
        if (eng::GameObject* icon = child(slot, 0)) {
            icon->set_active(true);
            if (eng::ui::Image* img = image_of(icon)) img->sprite = shown[k]->ElementIcon();
        }
        if (eng::GameObject* level = child(slot, 1)) {
            level->set_active(true);
            set_text(level, NumberFormat::ToString(shown[k]->level));
        }
    }
}

std::vector<GameOverScreen::ClassEntry> GameOverScreen::run_classes() {
    std::vector<const Game_Equip*> held;
    // A class counts as held only with a level above 0 and an acquisition time that isn't
    // negative. A time of exactly 0 is valid.
    for (const auto& g : GameLogic::profile.game_classes)
        if (g && g->level > 0 && g->time_acquired >= 0.0f) held.push_back(g.get());
    // Earliest first, and the stable sort keeps the profile's order for equal times: 30, 5 and 5
    // come out as the two fives in their old order, then 30.
    std::stable_sort(held.begin(), held.end(),
                     [](const Game_Equip* a, const Game_Equip* b) { return a->time_acquired < b->time_acquired; });
    std::vector<ClassEntry> out;
    for (const Game_Equip* g : held) out.push_back({g->ElementIcon(), g->level});
    return out;
}

void GameOverScreen::fill_classes() {
    const std::vector<ClassEntry> classes = run_classes();
    eng::GameObject& slots = *named("xClasses");
    // The slots set the limit: classes beyond the last slot aren't shown, and slots beyond the
    // last class are hidden. In a slot, child 0 is the frame, 1 the icon and 2 the level.
    for (size_t k = 0; k < slots.transform().child_count(); ++k) {
        eng::GameObject& slot = slots.transform().child_object(k);
        if (k >= classes.size()) {
            slot.set_active(false);
            continue;
        }
        slot.set_active(true);
        if (eng::ui::Image* frame = image_of(child(slot, 0))) frame->color = eng::Color::white();
        if (eng::GameObject* icon = child(slot, 1)) {
            icon->set_active(true);
            if (eng::ui::Image* img = image_of(icon)) img->sprite = classes[k].icon;
        }
        if (eng::GameObject* level = child(slot, 2)) {
            level->set_active(true);
            set_text(level, NumberFormat::ToString(classes[k].level));
        }
    }
}

void GameOverScreen::fill_collectables() {
    std::vector<int> ids;
    // The slots list what was dropped during the run, while the counts come from what was
    // collected, so an item that was dropped but left lying appears with 0.
    for (const auto& [id, count] : Statistics::run.dropped_collectables_by_id) ids.push_back(id);
    // Ordering by id makes the layout depend only on which items dropped, not on the order in
    // which the container yields them.
    std::sort(ids.begin(), ids.end());
    GameLogic* g = GameLogic::Instance.get();
    eng::GameObject& groups = *named("xCollectables");
    // Runs on across the groups instead of restarting in each: if the first group has 4 slots,
    // ids[5] lands in the second slot of the next one. It advances in the loop header, so a
    // continue counts as well.
    size_t entry = 0;
    for (size_t gi = 0; gi < groups.transform().child_count(); ++gi) {
        eng::GameObject& group = groups.transform().child_object(gi);
        for (size_t j = 0; j < group.transform().child_count(); ++j, ++entry) {
            eng::GameObject& slot = group.transform().child_object(j);
            eng::ui::Image* img = first_in<eng::ui::Image>(slot);
            eng::ui::Text* txt = first_in<eng::ui::Text>(slot);
            // Kept outside the try so that the handler can print it; -1 in the error text means
            // that the slot failed before an id was assigned.
            int id = -1;
            try {
                if (!img) throw std::runtime_error("image is null");
                if (!txt) throw std::runtime_error("text is null");
                // A spare slot is blanked but stays active, so it keeps its place in the group.
                // This comes before the GameLogic check, so spare slots don't need GameLogic.
                if (entry >= ids.size()) {
                    img->set_enabled(false);
                    txt->set_text("");
                    continue;
                }
                id = ids[entry];
                const auto& collected = Statistics::run.current_game_collected_collectables_by_id;
                const auto found = collected.find(id);
                const int count = found == collected.end() ? 0 : found->second;
                if (!g) throw std::runtime_error("GameLogic.Instance.collectables is null");
                const CollectibleLogic* reference = nullptr;
                for (const auto& t : g->collectables)
                    if (const CollectibleLogic* c = t ? t->get_component<CollectibleLogic>() : nullptr; c && c->unique_id == id) {
                        reference = c;
                        break;
                    }
                // The icon comes from the registered collectable with the same id; without one
                // there is nothing to draw, and the slot shows its error text.
                if (!reference)
                    throw std::runtime_error("referenceCollectable with id " + NumberFormat::ToString(id) + " is null");
                img->set_enabled(true);
                const eng::SpriteRenderer* sr = reference->game_object().get_component<eng::SpriteRenderer>();
                img->sprite = sr ? sr->sprite : eng::Sprite{};
                txt->set_text(NumberFormat::ToString(count));
            } catch (const std::exception& e) {
                // A failure is confined to its slot: it is logged, the slot shows ERR with the id,
                // and the loop moves on to the next one.
                eng::log_error(std::string("Summary collectable slot: ") + e.what());
                if (img) img->sprite = eng::Sprite{};
                if (txt) txt->set_text("ERR[" + NumberFormat::ToString(id) + "]");
            }
        }
    }
}

std::vector<GameOverScreen::WeaponRow> GameOverScreen::weapon_rows() {
    std::vector<WeaponRow> rows;
    PlayerLogic* h = hero();
    GameLogic* g = GameLogic::Instance.get();
    // Without a hero or GameLogic there are no rows, and the table then shows just its blank
    // lines.
    if (!h || !g) return rows;
    // The order in which the weapons first dealt damage.
    std::vector<std::pair<int, int>> acquired(Statistics::run.weapon_acquired_times.begin(),
                                              Statistics::run.weapon_acquired_times.end());
    std::stable_sort(acquired.begin(), acquired.end(), [](auto& a, auto& b) { return a.second < b.second; });
    for (const auto& [id, second] : acquired) {
        try {
            // A weapon is measured from its first damage to the end of the run: first damage at
            // second 120 of 600 gives 480 seconds, and 24000 damage over that gives 50 DPS.
            // Weapons that began in the final second are left out.
            int seconds = GameLogic::run.secondi_passati - second;
            if (seconds <= 0) continue;
            if (GameLogic::advancedStatsEnabled) {
                const auto& up = Statistics::run.weapon_upgraded_advanced;
                // With advanced statistics, a weapon recorded in weapon_upgraded_advanced is
                // measured up to that second and not to the end of the run: from 120 to 300 gives
                // 180 seconds.
                if (auto it = up.find(id); it != up.end()) seconds = it->second - second;
            }
            const auto dmg = Statistics::run.weapon_damage.find(id);
            const int damage = dmg == Statistics::run.weapon_damage.end() ? 0 : dmg->second;
            WeaponController* weapon = nullptr;
            // Two objects share the id: the hero's own weapon supplies the level, icon and damage
            // type, and the registered one supplies the name. If either is missing, the weapon
            // gets no row.
            for (WeaponController* w : h->all_weapons())
                if (w->unique_id == id) {
                    weapon = w;
                    break;
                }
            const WeaponController* entry = nullptr;
            for (const auto& t : g->weaponObjects)
                if (const WeaponController* w = t ? t->get_component<WeaponController>() : nullptr; w && w->unique_id == id) {
                    entry = w;
                    break;
                }
            if (!weapon || !entry) continue;
            // This writes to the hero's live weapon, so the changed name outlasts the summary
            // rows.
            weapon->name = entry->name;
            rows.push_back({weapon, damage, static_cast<float>(damage) / static_cast<float>(seconds), seconds});
        } catch (const std::exception& e) {
            eng::log_error(std::string("Summary weapon row: ") + e.what());
        }
    }
    return rows;
}

void GameOverScreen::fill_weapon_table(const std::vector<WeaponRow>& rows) {
    eng::GameObject& table = *named("xWeaponTable");
    GUILogic* gui = GUILogic::Instance.get();
    // Child 0 of the table is left alone, so row r sits at child r + 1. Adding to the left side
    // instead of subtracting from the unsigned count keeps an empty table from wrapping around.
    for (size_t r = 0; r + 1 < table.transform().child_count(); ++r) {
        eng::GameObject& row = table.transform().child_object(r + 1);
        // The first child groups the frame, which holds the icon, with the name; children 1 to 4
        // are level, DPS, damage and time. Any missing part comes out as null and is skipped
        // below.
        eng::GameObject* icon_group = child(row, 0);
        eng::GameObject* frame = icon_group ? child(*icon_group, 0) : nullptr;
        eng::GameObject* icon = frame ? child(*frame, 0) : nullptr;
        eng::GameObject* name = icon_group ? child(*icon_group, 1) : nullptr;
        try {
            if (r < rows.size()) {
                const WeaponRow& w = rows[r];
                if (!w.weapon) throw std::runtime_error("weapon_data.item1 for rows at index " + NumberFormat::ToString(static_cast<int64_t>(r)));
                row.set_active(true);
                if (eng::ui::Image* img = image_of(frame)) {
                    // The normal slot sprite is the default and the damage type replaces it. If
                    // GUILogic is absent or the chosen sprite is empty, the frame keeps the sprite
                    // it has.
                    const eng::Sprite* sprite = gui ? &gui->slot_weapon_normal : nullptr;
                    if (gui) switch (w.weapon->damageType) {
                            case DamageType::Physical: sprite = &gui->slot_weapon_physical; break;
                            case DamageType::Magical: sprite = &gui->slot_weapon_magic; break;
                            case DamageType::Hybrid: sprite = &gui->slot_weapon_hybrid; break;
                        }
                    if (sprite && *sprite) img->sprite = *sprite;
                    img->set_enabled(true);
                    img->color = eng::Color::white();
                }
                if (icon) {
                    icon->set_active(true);
                    if (eng::ui::Image* img = image_of(icon)) {
                        img->set_enabled(true);
                        img->sprite = w.weapon->icon;
                    }
                }
                if (name) {
                    name->set_active(true);
                    set_text(name, w.weapon->ElementName());
                }
                set_text(child(row, 1), NumberFormat::ToString(w.weapon->level));
                set_text(child(row, 2), NumberFormat::Format(w.dps, "0."));
                set_text(child(row, 3), DamageText(w.damage));
                set_text(child(row, 4), TimeText(w.seconds));
            } else if (r < MinimumWeaponRows) {
                // Rows after the last weapon stay active but blank up to MinimumWeaponRows, so a
                // short list still fills that many lines; rows past that are hidden.
                row.set_active(true);
                if (eng::ui::Image* img = image_of(frame)) img->set_enabled(false);
                if (eng::ui::Image* img = image_of(icon)) img->set_enabled(false);
                set_text(name, "");
                for (size_t c = 1; c <= 4; ++c) set_text(child(row, c), "");
            } else {
                row.set_active(false);
            }
        } catch (const std::exception& e) {
            eng::log_error(std::string("Summary weapon table: ") + e.what());
            // A row that fails halfway is hidden rather than shown half filled, and the rows after
            // it are still processed.
            row.set_active(false);
        }
    }
}

void GameOverScreen::bind_buttons() {
    // Both lookups come before bound_ is set, so a missing button throws without marking the
    // screen as bound.
    eng::GameObject* to_title = named("xTo Title");
    eng::GameObject* retry = named("xRetry");
    // Guards against binding twice if this method is called again.
    if (!bound_) {
        bound_ = true;
        ButtonClicks::Call(to_title, *this, &GameOverScreen::OnToTitle);
        ButtonClicks::Call(retry, *this, &GameOverScreen::OnTryAgain);
    }
    // Starting with a selected button lets keyboard and gamepad users act without pointing first.
    if (eng::ui::EventSystem* es = eng::ui::EventSystem::current()) es->set_selected(to_title);
    // A won run can't be retried from here, which leaves the title button as the way out.
    if (IsWinning) retry->set_active(false);
}

void GameOverScreen::report_run(const std::vector<WeaponRow>& rows) {
    int best_id = 0, best_dps = 0;
    // Starts below zero so that a weapon with 0 DPS can still be picked. On a tie the earlier row
    // wins, and with no rows the id and figure sent are both 0.
    float best = -1.0f;
    for (const WeaponRow& r : rows) {
        // Weapons are compared by DPS per level: 300 at level 6 counts as 50 and loses to 80 at
        // level 1. The max avoids dividing by zero, and the winner's per-level figure is what gets
        // sent, cut to a whole number.
        const float per_level = r.dps / static_cast<float>(std::max(r.weapon->level, 1));
        if (per_level > best) {
            best = per_level;
            best_id = r.weapon->unique_id;
            best_dps = static_cast<int>(std::trunc(per_level));
        }
    }
    // -1 tells a profile without an unlock list apart from one whose levels add up to 0.
    int unlocks = -1;
    if (GameLogic::profile.game_unlocks) {
        unlocks = 0;
        for (const auto& g : *GameLogic::profile.game_unlocks)
            if (g) unlocks += g->level;
    }
    PlayerLogic* h = hero();
    LevelSettings* level = LevelSettings::Instance.get();
    // A missing hero or level is sent as id 0, so the event goes out in either case.
    AnalitycsManager::RunCompletedCustomEvent(IsWinning ? "Victory" : "Defeat", h ? h->unique_id : 0,
                                              level ? level->unique_level_id : 0, GameLogic::GameModeIndex, unlocks,
                                              best_id, best_dps);
}

void GameOverScreen::fill_unlock_hint() {
    eng::GameObject* bg = game_object().find("UnlocksAvailableBG");
    eng::GameObject* hint = game_object().find("UnlocksAvailable");
    // Both parts start hidden and the label starts at the smaller margin, so finding nothing to
    // buy needs no further step.
    if (bg) bg->set_active(false);
    if (hint) hint->set_active(false);
    eng::GameObject* to_title = named("xTo Title");
    eng::ui::Text* label = text_of(to_title->find("xText"));
    if (label) label->margins[3] = 21.0f;
    for (const auto& g : GameLogic::profile.game_unlocks_sorted) {
        // Debug-only unlocks don't raise the hint unless debug mode is on.
        if (!g || (g->DebugOnly() && !GameLogic::process.DebugMode)) continue;
        const int cost = g->next_level_cost();
        // The test for -1 is needed because a cost of -1 would otherwise pass as affordable even
        // with no gold. The comparison is strict: 101 gold against a cost of 100 raises the hint.
        if (g->is_locked() || cost == -1 || !(GameLogic::profile.gold > static_cast<float>(cost))) continue;
        if (bg) bg->set_active(true);
        if (hint) hint->set_active(true);
        if (label) label->margins[3] = 42.0f;
        // One affordable unlock is enough, so the search ends here.
        return;
    }
}

void GameOverScreen::OnToTitle() {
    // The callback runs once the closing is done and the screen may be gone by then, so it holds a
    // Ref and tests it. Without an animator the transition is skipped and the scene changes at
    // once.
    eng::Ref<GameOverScreen> self(this);
    if (UIAnimator* anim = game_object().get_component<UIAnimator>())
        anim->CloseUI(
            [self] {
                if (self) self->OnTransitionOutFinished();
            },
            true);
    else
        OnTransitionOutFinished();
}

void GameOverScreen::OnTryAgain() {
    if (SoundManager* sound = SoundManager::Instance.get()) {
        // The music restarts before the closing animation begins, so it is already playing while
        // the scene reloads.
        sound->stopBGM();
        sound->playLastBGM(0.8f);
    }
    eng::Ref<GameOverScreen> self(this);
    if (UIAnimator* anim = game_object().get_component<UIAnimator>())
        anim->CloseUI(
            [self] {
                if (self) self->OnTransitionOutFinishedReplay();
            },
            false);
    else
        OnTransitionOutFinishedReplay();
}

void GameOverScreen::leave_run() {
    // Both exits come through here just before load_scene. The run's figures are gone after this
    // line, so nothing later may read them.
    Statistics::Clear();
    GameLogic::UnPause();
    // Raised before the scene load; GUITouchStick, for one, holds its countdown while this is set.
    GameLogic::process.ChangingScene = true;
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

void GameOverScreen::OnTransitionOutFinished() {
    leave_run();
    eng::Engine::get().scenes().load_scene("TitleScreen");
}

void GameOverScreen::OnTransitionOutFinishedReplay() {
    // The name is copied into a string of its own before anything is torn down, and loading that
    // same scene is what makes this a retry.
    const std::string scene = eng::Engine::get().scenes().active_scene().name();
    leave_run();
    eng::Engine::get().scenes().load_scene(scene);
}

}  // namespace vexlo
