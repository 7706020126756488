#pragma once
// The end-of-run summary: slides in over the level after a death or a victory,
// shows the run's figures, upgrades, classes, collectables and weapons, reports the
// run, and leads back to the title or into the level again. Filled once, when it
// first becomes active; each exit saves at once. Gold was stored as it was
// collected: the summary adds none.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace vexlo {

class WeaponController;

class GameOverScreen : public eng::ComponentOf<GameOverScreen> {
public:
    static constexpr const char* TypeName = "GameOverScreen";
    static void describe(eng::Fields<GameOverScreen>& f);

    // Set by the caller before Show: true after a victory.
    bool IsWinning = false;

    struct WeaponRow {
        WeaponController* weapon = nullptr;
        int damage = 0;
        float dps = 0.0f;
        int seconds = 0;
    };
    struct ClassEntry {
        eng::Sprite icon;
        int level = 0;
    };

    static constexpr const char* AchievementFlagKey = "SundrelaAchievementUnlocked";
    static constexpr size_t MinimumWeaponRows = 4;
    static constexpr eng::Color WinTitleColor{1.0f, 0.9215686f, 0.0156863f, 1.0f};

    // Activates the screen and slides its panel in.
    void Show();
    // The buttons "xTo Title" and "xRetry".
    void OnToTitle();
    void OnTryAgain();
    void OnTransitionOutFinished();
    void OnTransitionOutFinishedReplay();

    // "m:ss" with the total minutes (an hour and more included).
    static std::string TimeText(int seconds);
    // Whole damage; above a million in thousands ("2500 k"), above a billion in millions.
    static std::string DamageText(int64_t damage);
    // The first summary ever reports the first level's locking achievement.
    static void ReportFirstRunAchievement();
    // The weapons that dealt damage and are still held, in the order they first did.
    static std::vector<WeaponRow> weapon_rows();
    // The run's classes with a level, in the order they were gained.
    static std::vector<ClassEntry> run_classes();

    void start() override;

private:
    eng::GameObject* named(const char* name);
    void fill_labels();
    void fill_header();
    void fill_stats();
    void fill_unlocks();
    void fill_classes();
    void fill_collectables();
    void fill_weapon_table(const std::vector<WeaponRow>& rows);
    void bind_buttons();
    void report_run(const std::vector<WeaponRow>& rows);
    void fill_unlock_hint();
    static void leave_run();
    bool bound_ = false;
};

}  // namespace vexlo
