// vexlo-sim: runs the game loop headless for a number of frames (smoke tests,
// benchmarks), optionally writing a screenshot of the last frame, and checks
// pixels of a PNG.
//
//   vexlo-sim --scene Demo --frames 300
//   vexlo-sim --scene Demo --frames 5 --screenshot shot.png    (needs a display: Xvfb)
//   vexlo-sim --check-pixel shot.png 5,5,26,26,36[,tolerance] ...
//   vexlo-sim --check-pixel shot.png 0,0,99,99,200,220,255,30,40   (at least 40 pixels of
//                                             the rectangle within 30 of that colour)
//   vexlo-sim --level Level1 --frames 120    (the title scene, then the level once started)
//   vexlo-sim --level Level1 --autoplay      (a five-minute run played by app/Autopilot: the
//                                             hero walks away from the nearest enemies, to
//                                             chests and to the enemies that carry one, and
//                                             takes a card from every offer)
//   vexlo-sim --level Level1 --offer class [--pick N]   (opens a class or weapon offer in the
//                                             level, prints its cards, and takes card N)
//   vexlo-sim --level Level1 --end victory --frames 900   (ends the run at once, as a
//                                             win or a death, and shows the summary)
//   vexlo-sim --level Level1 --frames 240 --pause map    (the pause menu opened a second before
//                                             the end, showing its map or its options view;
//                                             feedback: its feedback form, opened from it;
//                                             cheats, performance, benchmark: in debug mode,
//                                             that debug screen or the overlay instead)
//   vexlo-sim --level Level1 --frames 240 --spawn WolfAlpha   (that enemy beside the hero once
//                                             the level runs: a boss brings its cinematic)
//   vexlo-sim --level Level1 --autoplay --frames 3600 --quality performance --weather rain
//             --crowd 300 --frame-times      (the chosen quality preset, the weather forced
//                                             on and held, 300 enemies kept around an
//                                             unkillable hero; prints the frames' CPU and
//                                             wall times once the level runs, and the wall
//                                             times of their fixed steps, render collect
//                                             and UI pass; with --crowd, from five seconds
//                                             after the crowd is whole, the frames of its
//                                             gathering apart)
//   vexlo-sim --level Level1 --locale ru ...  (the game in another language, chosen once
//                                             the game controller has started)
//   vexlo-sim --level Level1 --autoplay --seed 7   (the engine's random source and the
//                                             weather's stream seeded with 7: one seed,
//                                             one run, repeated exactly)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/PixelCheck.h"
#include "app/SimOptions.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GlobalRandom.h"
#include "engine/input/InputSystem.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Platform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "control/AsyncManager.h"
#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "forge/ForgeWeaponSelection.h"
#include "forge/WeaponBulletSelector.h"
#include "foundations/ExtensionMethods.h"
#include "menus/Screen_CloudSave.h"
#include "menus/TitleScreenLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/SaveSystem.h"
#include "engine/ui/Text.h"
#include "interface/GameOverScreen.h"
#include "interface/LevelupScreen.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/PauseScreen.h"
#include "foundations/GameOptions.h"
#include "presentation/Camera_Effects.h"
#include "foundations/PerformanceOptions.h"

namespace {

// The forge's picker of forms for the projectile archetype, or its tutorial through
// the weapon list's Help button.
bool open_forge_view(const std::string& view) {
    auto* list = eng::Engine::get().scenes().active_scene().find_object_of_type<vexlo::ForgeWeaponSelection>();
    if (!list) return false;
    if (view == "help") {
        list->Help();
        return true;
    }
    vexlo::Screen_ForgeOptionSelection* picker = vexlo::WeaponBulletSelector::FindPicker();
    if (!picker) return false;
    picker->mode = vexlo::ForgeOptionMode::Bullet;
    picker->bullet_type = vexlo::ForgeWeaponType::Projectile;
    picker->ActivateFromOtherScreen("");
    return true;
}

void usage() { std::fputs(vexlo::sim::sim_usage(), stderr); }

// Opens the level's pause menu through the HUD's toggle, on the map or the options view.
bool open_pause_menu(const std::string& view) {
    vexlo::GUILogic* gui = vexlo::GUILogic::Instance.get();
    eng::GameObject* go = gui ? gui->game_object().find("xPauseScreen") : nullptr;
    auto* screen = go ? go->get_component<vexlo::PauseScreen>() : nullptr;
    if (!screen) return false;
    vexlo::GUIPauseControl::TogglePauseMenu();
    if (!go->active_self()) return false;
    if (view == "map") screen->onMapSelected();
    return true;
}

// The open pause menu's feedback button.
bool open_feedback_form() {
    vexlo::GUILogic* gui = vexlo::GUILogic::Instance.get();
    eng::GameObject* go = gui ? gui->game_object().find("xPauseScreen") : nullptr;
    auto* screen = go && go->active_self() ? go->get_component<vexlo::PauseScreen>() : nullptr;
    if (!screen || !screen->feedbackForm) return false;
    screen->OnFeedback();
    return true;
}

// The debug mode's screens (the mode on from the start), a second before the end; the
// overlay two seconds before, so that it has measured. False for the other views.
bool open_debug_view(const std::string& view, long run, long frames) {
    if (view != "cheats" && view != "performance" && view != "benchmark") return false;
    vexlo::GameLogic::process.DebugMode = true;
    if (view == "benchmark" && run == frames - 120) vexlo::GUIPauseControl::ToggleBenchmark();
    if (run != frames - 60) return true;
    if (view == "cheats") vexlo::GUIPauseControl::ToggleCheatsMenu();
    if (view == "performance") vexlo::GUIPauseControl::TogglePerformancesMenu();
    return true;
}

// The end-of-run summary's figures, as the screen shows them once it has opened.
void print_summary(eng::Engine& engine) {
    auto* summary = engine.scenes().find_object_of_type<vexlo::GameOverScreen>(true);
    if (!summary || !summary->game_object().active_self()) {
        std::printf("summary: not shown\n");
        return;
    }
    auto text = [](eng::GameObject* go) {
        auto* t = go ? go->get_component<eng::ui::Text>() : nullptr;
        return t ? t->text : std::string();
    };
    std::string line = "summary: " + text(summary->game_object().find("xTitle"));
    if (eng::GameObject* stats = summary->game_object().find("xStats"))
        for (size_t k = 0; k < stats->transform().child_count(); ++k) {
            eng::GameObject& row = stats->transform().child_object(k);
            line += " | " + text(&row) + " " +
                    (row.transform().child_count() ? text(&row.transform().child_object(0)) : std::string());
        }
    std::printf("%s\n", line.c_str());
}

void print_offer(const vexlo::LevelupScreen& s) {
    std::printf("offer %s: %zu cards\n", s.is_weapon_levelup ? "weapon" : "class", s.premi_visualizzati.size());
    for (size_t i = 0; i < s.premi_visualizzati.size(); ++i) {
        const vexlo::LevelupPrize& p = s.premi_visualizzati[i];
        std::printf("  %zu) %s%s: %s\n", i + 1, p.title().c_str(), p.is_new() ? " (new)" : "", p.description().c_str());
    }
}

// CPU time of the calling thread, in milliseconds: the game's own work in a frame,
// without the time a software rasteriser spends on its own threads.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// "median mean p99" of a list of milliseconds; for the whole frame, also how many were
// over a 60 Hz frame.
void print_times(const char* what, std::vector<double> v, bool whole_frame) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    double sum = 0.0;
    for (double x : v) sum += x;
    const double p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    std::printf("frame times %s: median %.2f ms, mean %.2f ms, p99 %.2f ms, max %.2f ms over %zu frames", what,
                v[v.size() / 2], sum / static_cast<double>(v.size()), p99, v.back(), v.size());
    if (whole_frame)
        std::printf(", %ld over 16.7 ms", static_cast<long>(v.end() - std::upper_bound(v.begin(), v.end(), 1000.0 / 60.0)));
    std::printf("\n");
}

// Keeps `count` enemies of the level's kinds on a ring around the hero, and the hero alive.
// Returns whether the crowd is whole.
bool keep_crowd(long count) {
    auto* level = vexlo::LevelSettings::Instance.get();
    vexlo::PlayerLogic* hero = level && level->IsInitialized() ? level->hero() : nullptr;
    auto* engine = eng::Engine::current();
    if (!hero || !engine) return false;
    hero->set_hp(hero->max_hp_c);
    long live = 0;
    for (vexlo::EnemyLogic* e : level->registry.all_enemies.live())
        if (e->is_alive()) ++live;
    static const char* kinds[] = {"Wisp", "Beetle", "Mushroom", "Wolf"};
    const eng::Vec2 at = hero->Component::transform().position();
    for (long i = live; i < count; ++i) {
        if (!engine->templates().has(kinds[i % 4])) return false;
        const float a = static_cast<float>(i) * 2.399963f;  // golden angle: spread round the ring
        const float r = 7.0f + static_cast<float>(i % 8);
        const eng::Vec2 p = at + eng::Vec2{std::cos(a), std::sin(a)} * r;
        eng::GameObject* go = level->generate_enemy(engine->templates().get(kinds[i % 4]), p, nullptr, std::nullopt);
        if (auto* e = go ? go->get_component<vexlo::EnemyLogic>() : nullptr) level->RegisterRuntimeAddedEnemy(e);
    }
    return true;
}

// Places one enemy of the named template five units to the hero's right.
bool place_beside_hero(const std::string& name) {
    auto* level = vexlo::LevelSettings::Instance.get();
    vexlo::PlayerLogic* hero = level ? level->hero() : nullptr;
    auto* engine = eng::Engine::current();
    if (!hero || !engine) return false;
    if (!engine->templates().has(name)) {
        std::fprintf(stderr, "vexlo-sim: no enemy template '%s'\n", name.c_str());
        return false;
    }
    const eng::Vec2 at = hero->Component::transform().position() + eng::Vec2{5.0f, 0.0f};
    eng::GameObject* go = level->generate_enemy(engine->templates().get(name), at, nullptr, std::nullopt);
    if (auto* e = go ? go->get_component<vexlo::EnemyLogic>() : nullptr) level->RegisterRuntimeAddedEnemy(e);
    return go != nullptr;
}

}  // namespace

// A close may come as soon as the program runs: the signals are watched before every
// other initialiser of the program, and main.
[[gnu::constructor(101)]] void watch_termination_first() { eng::Engine::watch_termination_signal(); }

int main(int argc, char** argv) {
    vexlo::sim::SimOptions opt = vexlo::sim::SimOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!opt.ok()) {
        std::fprintf(stderr, "vexlo-sim: %s\n", opt.error.c_str());
        if (opt.show_usage) usage();
        return 2;
    }
    if (opt.help) {
        usage();
        return 0;
    }
    if (opt.check_pixel) return vexlo::sim::check_pixels(opt.check_file, opt.checks);
    if (opt.seed) eng::GlobalRandom::seed(*opt.seed);
    // The run's asks; the loop clears a one-time ask once it is done.
    const std::string& scene = opt.scene;
    const std::string& screenshot = opt.screenshot;
    const std::string& content_root = opt.content_root;
    std::string& level = opt.level;
    const long frames = opt.frames;
    const bool autoplay = opt.autoplay;
    const bool resume = opt.resume;
    const bool close = opt.close;
    std::string& end = opt.end;
    const std::string& pause_view = opt.pause_view;
    const std::string& offer = opt.offer;
    const long pick = opt.pick;
    const std::string& quality = opt.quality;
    const std::string& weather = opt.weather;
    const long crowd = opt.crowd;
    std::string& spawn = opt.spawn;
    const bool frame_times = opt.frame_times;
    std::string& locale = opt.locale;
    std::string& menu = opt.menu;
    bool& open_editor = opt.open_editor;
    std::string& forge_view = opt.forge_view;
    try {
        eng::EngineConfig config;
        config.headless = true;
        config.content_root = content_root;
        eng::Engine engine(config);
        eng::PlatformOptions options;
        options.window = !screenshot.empty();  // screenshots are drawn in a real window
        auto platform = eng::Platform::init(engine, options);
        if (!screenshot.empty() && platform->headless()) {
            std::fprintf(stderr, "vexlo-sim: --screenshot needs a window, but VEXLO_HEADLESS=1 forces headless\n");
            return 1;
        }
        eng::PhysicsWorld physics;
        std::unique_ptr<eng::InputSystem> own_input;
        eng::InputSystem* input = eng::InputSystem::current();
        if (autoplay && !input) {
            own_input = std::make_unique<eng::InputSystem>(&engine);
            input = own_input.get();
        }
        eng::InputDevice* stick = autoplay ? &input->add_device("Gamepad", "Autopilot") : nullptr;
        vexlo::Autopilot pilot;  // also finds the offer --offer asks for, and leaves the death panel
        int died_at = -1;
        long resumed_at = -1;
        auto resume_step = [&](long& at) {
            // An older run is offered on the title with a prompt: headless, it says yes.
            if (auto* t = engine.scenes().active_scene().find_object_of_type<vexlo::TitleScreenLogic>(); t && t->asking_load_confirm)
                if (eng::GameObject* prompt = vexlo::ExtensionMethods::FindChildByNameRecursive(&t->game_object(), "LoadSaveMessage");
                    prompt && prompt->active_in_hierarchy())
                    t->onLoadPreviousSave();
            // Headless, a resumed run does not wait for the player: it goes on at once.
            if (at >= 0 || vexlo::LevelStateManager::loading || !vexlo::LevelSettings::Instance) return;
            auto* gl = vexlo::GameLogic::Instance.get();
            if (!gl || gl->state_to_load || !vexlo::GameLogic::run.Paused) return;
            at = vexlo::GameLogic::run.secondi_passati;
            vexlo::LevelSettings* l = vexlo::LevelSettings::Instance.get();
            vexlo::PlayerLogic* hero = l->hero();
            std::printf("resumed at second %d: hero level %d, %zu weapons, %zu enemies\n", vexlo::GameLogic::run.secondi_passati,
                        hero ? hero->level : 0, hero ? hero->all_weapons().size() : 0, l->registry.all_enemies.size());
            vexlo::GameLogic::UnPause();
        };
        bool offer_asked = false, offer_printed = false;
        long forge_frames = 0;  // frames in the forge scene (forge-editor)
        // Opens the asked offer once the level's hero and HUD are up.
        auto ask_offer = [&](const std::string& kind) {
            auto* l = vexlo::LevelSettings::Instance.get();
            vexlo::PlayerLogic* hero = l ? l->hero() : nullptr;
            if (!hero || !hero->started() || vexlo::GameLogic::run.secondi_passati < 1) return false;
            if (kind == "class") {
                hero->refresh_equipment_availability_and_levelups();
                hero->show_classi_levelup_screen();
            } else {
                hero->level_up_weapon();
            }
            return true;
        };
        std::vector<double> cpu_ms, wall_ms, step_ms, collect_ms, ui_ms, gathering_ms;
        // With --crowd, frames are timed once the crowd has gathered round the hero: from
        // 250 fixed steps after it was first whole, as the level-step benchmark warms up.
        constexpr uint64_t kGatherSteps = 250;
        uint64_t timed_from = crowd > 0 ? UINT64_MAX : 0;
        // The level is up and its clock runs.
        auto level_running = [] {
            auto* l = vexlo::LevelSettings::Instance.get();
            return l && l->IsInitialized() && !vexlo::GameLogic::run.Paused && vexlo::GameLogic::run.secondi_passati > 0;
        };
        const vexlo::WeatherType forced = weather == "rain"    ? vexlo::WeatherType::rain
                                          : weather == "storm" ? vexlo::WeatherType::storm
                                          : weather == "snow"  ? vexlo::WeatherType::snow
                                          : weather == "fog"   ? vexlo::WeatherType::fog
                                                               : vexlo::WeatherType::cloudy;
        auto hold_weather = [&] {
            vexlo::Camera_Effects* fx = vexlo::Camera_Effects::Instance.get();
            if (!fx || !fx->IsInitialized() || (fx->weather.weather_type == forced && fx->weather.weather_power_target > 0.0f)) return;
            vexlo::PerformanceOptions::WeatherEnabled = true;  // even in the Performance preset
            fx->ChangeWeather(forced, 5.0f, 0.0f);
        };
        if (!locale.empty() && !eng::Localization::get().find(locale)) {
            std::fprintf(stderr, "vexlo-sim: no locale '%s' in the data\n", locale.c_str());
            return 2;
        }
        engine.scenes().load_scene_now(scene);
        auto& renderer = platform->renderer();
        auto start = std::chrono::steady_clock::now();
        long run = 0;
        for (; run < frames && !engine.quit_requested(); ++run) {
            if (run == frames - 1 && !screenshot.empty()) renderer.request_screenshot(screenshot);
            if (stick) input->queue_value(*stick, "leftStick", pilot.stick());
            // The form opens from a pause menu already open, as a player's click does.
            const long pause_at = pause_view == "feedback" ? frames - 120 : frames - 60;
            const bool debug_view = open_debug_view(pause_view, run, frames);
            if (!debug_view && !pause_view.empty() && run == pause_at && !open_pause_menu(pause_view))
                std::fprintf(stderr, "vexlo-sim: no pause menu to open in this scene\n");
            if (pause_view == "feedback" && run == frames - 60 && !open_feedback_form())
                std::fprintf(stderr, "vexlo-sim: no feedback form to open in this scene\n");
            const double cpu0 = thread_cpu_ms();
            const auto wall0 = std::chrono::steady_clock::now();
            engine.step_frame(1.0f / 60.0f);
            if (frame_times && level_running() && engine.fixed_step_count() < timed_from) {
                gathering_ms.push_back(thread_cpu_ms() - cpu0);
            } else if (frame_times && level_running()) {
                cpu_ms.push_back(thread_cpu_ms() - cpu0);
                wall_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
                step_ms.push_back(engine.last_fixed_steps_ms());
                collect_ms.push_back(renderer.times().collect_ms);
                ui_ms.push_back(renderer.times().ui_ms);
            }
            if (crowd > 0 && level_running() && keep_crowd(crowd) && timed_from == UINT64_MAX)
                timed_from = engine.fixed_step_count() + kGatherSteps;
            if (!spawn.empty() && level_running()) {
                if (!place_beside_hero(spawn)) return 1;
                spawn.clear();
            }
            if (!weather.empty() && level_running() && run % 60 == 0) hold_weather();
            if (resume) resume_step(resumed_at);
            // The menu is usable once the intro (4.35 s) is over.
            if (!menu.empty() && run > 300)
                if (auto* t = engine.scenes().active_scene().find_object_of_type<vexlo::TitleScreenLogic>(); t && t->started()) {
                    if (menu == "cloudsave") {
                        vexlo::GameLogic::process.DebugMode = true;
                        t->OnCloudSavePressed();
                        // Its one button that touches no file.
                        if (auto* c = t->game_object().get_component_in_children<vexlo::Screen_CloudSave>()) c->onDeleteCloudSelected();
                    } else if (menu == "options") {
                        t->OnOptionPressed();
                    } else if (menu == "forge") {
                        // The projectile archetype unlocked (this run's own save folder), then the forge.
                        if (vexlo::GameLogic* g = vexlo::GameLogic::Instance.get(); g && g->weaponObjects.size() > 14)
                            if (auto* w = g->weaponObjects[14]->get_component<vexlo::WeaponController>())
                                vexlo::ChallengeManager::DebugUnlock(&w->locking_challenge);
                        t->OnForgePressed();
                    } else if (menu == "shop") {
                        t->OnPersistencyPressed();
                    } else if (menu == "challenges") {
                        t->OnChallengesPressed();
                    } else if (menu == "encyclopedia") {
                        t->OnVexlopediaPressed();
                    } else {
                        t->OnPlayPressed();
                    }
                    menu.clear();
                }
            // The forge's list has shown its base design for a second: Modify opens the editor.
            if (open_editor && engine.scenes().active_scene().name() == "WeaponRoom_Scene" && ++forge_frames > 60) {
                if (auto* l = engine.scenes().active_scene().find_object_of_type<vexlo::ForgeWeaponSelection>()) l->Modify();
                open_editor = false;
            }
            if (!forge_view.empty() && engine.scenes().active_scene().name() == "WeaponRoom_Scene" && ++forge_frames > 60) {
                if (!open_forge_view(forge_view)) std::fprintf(stderr, "vexlo-sim: the forge has no %s\n", forge_view.c_str());
                forge_view.clear();
            }
            if (!offer.empty() && !offer_asked) offer_asked = ask_offer(offer);
            if (offer_asked && !offer_printed)
                if (vexlo::LevelupScreen* s = pilot.open_offer(engine)) {
                    print_offer(*s);
                    offer_printed = true;
                    if (pick > 0) {
                        if (static_cast<size_t>(pick) > s->premi_visualizzati.size()) {
                            std::fprintf(stderr, "vexlo-sim: the offer has no card %ld\n", pick);
                            return 1;
                        }
                        std::printf("took card %ld: %s\n", pick, s->premi_visualizzati[static_cast<size_t>(pick - 1)].title().c_str());
                        s->Button_Clicked(static_cast<int>(pick - 1));
                    }
                }
            if (autoplay && offer.empty())
                if (vexlo::LevelupScreen* s = pilot.open_offer(engine)) s->Button_Clicked(pilot.card(*s));
            if (autoplay && died_at < 0)
                if (auto* l = vexlo::LevelSettings::Instance.get(); l && l->gameover) died_at = vexlo::GameLogic::run.secondi_passati;
            if (autoplay && died_at >= 0) pilot.continue_after_death(engine);
            if (!end.empty()) {
                auto* l = vexlo::LevelSettings::Instance.get();
                vexlo::PlayerLogic* hero = l && l->IsInitialized() ? l->hero() : nullptr;
                if (hero && end == "victory") {
                    vexlo::GameLogic::processVictoryGameOver();
                    end = "done";
                } else if (hero && end == "defeat") {
                    hero->set_hp(0.0f);
                    hero->die();
                    end = "continue";
                } else if (end == "continue") {
                    pilot.continue_after_death(engine);
                }
            }
            auto* gl = vexlo::GameLogic::Instance.get();
            if (!locale.empty() && gl && gl->started()) {
                vexlo::LocalizationHelper::SetGameLocale(locale);
                locale.clear();
            }
            if (!level.empty() && gl && gl->ServicesInitialized && vexlo::AsyncManager::Instance) {
                if (!quality.empty() && vexlo::GameOptions::Instance())
                    vexlo::GameOptions::Instance()->performanceMode =
                        quality == "performance" ? vexlo::GameOptions::PerformanceMode::Performance
                        : quality == "standard"  ? vexlo::GameOptions::PerformanceMode::Standard
                                                 : vexlo::GameOptions::PerformanceMode::Quality;
                vexlo::GameLogic::process.ChangingScene = true;
                vexlo::AsyncManager::Instance->LoadSceneAsyncWithLoadingScreen(level);
                level.clear();
            }
        }
        // A run in a level is stored by the pause handlers, as at a real close.
        if (close && !engine.quit_requested()) engine.request_close();
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto& s = renderer.stats();
        std::printf("scene %s: %ld frames, %llu fixed steps in %.3f s (%.0f frames/s); last frame: %d sprites, %d tiles, "
                    "%d texts, %d batches, %d culled\n",
                    scene.c_str(), run, static_cast<unsigned long long>(engine.fixed_step_count()), secs,
                    secs > 0 ? run / secs : 0.0, s.sprites, s.tiles, s.texts, s.batches, s.culled);
        std::printf("data: %s\n", eng::Application::data_path().c_str());
        if (frame_times) {
            print_times("cpu", cpu_ms, true);
            print_times("wall", wall_ms, true);
            print_times("step (wall)", step_ms, false);
            print_times("render collect (wall)", collect_ms, false);
            print_times("UI (wall)", ui_ms, false);
            print_times("cpu while the crowd gathered (not above)", gathering_ms, true);
        }
        if (vexlo::GameLogic::Instance)
            std::printf("game controller: scene %s, step %d, game second %d\n",
                        engine.scenes().active_scene().name().c_str(), vexlo::GameLogic::run.frame_index,
                        vexlo::GameLogic::run.secondi_passati);
        if (auto* level = vexlo::LevelSettings::Instance.get())
            std::printf("level %s: %zu live enemies, %zu waves running, %zu completed\n", level->SceneName.c_str(),
                        level->registry.all_enemies.size(), level->waves.runningWaves.size(), level->waves.completedWaves.size());
        if (vexlo::SaveSystem::AlreadyRunning) {
            std::fprintf(stderr, "vexlo-sim: the game is already running; this copy quits without saving\n");
            return 1;
        }
        if (!offer.empty() && !offer_printed) {
            std::fprintf(stderr, "vexlo-sim: no %s offer opened\n", offer.c_str());
            return 1;
        }
        if (autoplay) {
            vexlo::PlayerLogic* hero = nullptr;
            if (auto* l = vexlo::LevelSettings::Instance.get()) hero = l->hero();
            std::printf("autoplay: hero level %d, gold collected %ld, kills %d, %s at second %d\n",
                        hero ? hero->level : 0, static_cast<long>(std::nearbyint(vexlo::Statistics::run.gold_earned)),
                        vexlo::Statistics::run.num_enemies_defeated, died_at >= 0 ? "died" : "survived",
                        died_at >= 0 ? died_at : vexlo::GameLogic::run.secondi_passati);
            std::string held;
            if (hero)
                for (vexlo::WeaponController* w : hero->all_weapons())
                    held += " " + w->game_object().name() + " " + std::to_string(w->level);
            std::printf("autoplay: weapons%s\n", held.empty() ? " none" : held.c_str());
        }
        if (vexlo::LevelSettings::Instance) print_summary(engine);
        if (!screenshot.empty() && !renderer.screenshot_written()) {
            std::fprintf(stderr, "vexlo-sim: no screenshot: %s\n", renderer.screenshot_error().c_str());
            return 1;
        }
    } catch (const eng::DataError& e) {
        std::fprintf(stderr, "vexlo-sim: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexlo-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
