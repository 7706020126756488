// vexlo-sim: runs the game loop headless for a number of frames (smoke tests,
// benchmarks), optionally writing a screenshot of the last frame, and checks
// pixels of a PNG.
//
//   vexlo-sim --scene Demo --frames 300
//   vexlo-sim --scene Demo --frames 5 --screenshot shot.png    (needs a display: Xvfb)
//   vexlo-sim --check-pixel shot.png 5,5,26,26,36[,tolerance] ...
//   vexlo-sim --level Level1 --frames 120    (the title scene, then the level once started)
//   vexlo-sim --level Level1 --autoplay      (a five-minute run; the hero walks away from
//                                             the nearest enemies, as a player's stick would,
//                                             and takes the first card of every offer)
//   vexlo-sim --level Level1 --offer class [--pick N]   (opens a class or weapon offer in the
//                                             level, prints its cards, and takes card N)
//   vexlo-sim --level Level1 --end victory --frames 900   (ends the run at once, as a
//                                             win or a death, and shows the summary)
//   vexlo-sim --level Level1 --frames 240 --pause map    (the pause menu opened a second before
//                                             the end, showing its map or its options view)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Platform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "control/AsyncManager.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "foundations/SaveSystem.h"
#include "engine/ui/Text.h"
#include "interface/GameOverScreen.h"
#include "interface/PreGameOverScreen.h"
#include "interface/LevelupScreen.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/PauseScreen.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: vexlo-sim [--scene NAME] [--level NAME] [--resume] [--frames N] [--autoplay] [--pause map|options] [--end victory|defeat]\n"
                 "                 [--screenshot OUT.png] [--data FOLDER]\n"
                 "       vexlo-sim --check-pixel FILE.png x,y,r,g,b[,tolerance] ...\n");
}

bool parse_int(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0';
}

// Each check "x,y,r,g,b[,tol]"; prints every mismatch. Returns the exit code.
int check_pixels(const std::string& file, const std::vector<std::string>& checks) {
    eng::Image img;
    std::string err;
    if (!img.load(file, err)) {
        std::fprintf(stderr, "vexlo-sim: %s\n", err.c_str());
        return 1;
    }
    int failures = 0;
    for (auto& check : checks) {
        std::vector<long> v;
        size_t start = 0;
        bool ok = true;
        while (start <= check.size()) {
            size_t comma = check.find(',', start);
            std::string part = check.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            long n;
            if (!parse_int(part.c_str(), n)) ok = false;
            v.push_back(n);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (!ok || (v.size() != 5 && v.size() != 6)) {
            std::fprintf(stderr, "vexlo-sim: bad pixel check '%s' (x,y,r,g,b[,tolerance])\n", check.c_str());
            return 2;
        }
        long tol = v.size() == 6 ? v[5] : 0;
        uint8_t px[4];
        img.pixel(static_cast<int>(v[0]), static_cast<int>(v[1]), px);
        bool match = std::labs(px[0] - v[2]) <= tol && std::labs(px[1] - v[3]) <= tol && std::labs(px[2] - v[4]) <= tol;
        std::printf("%s pixel (%ld,%ld) = %d,%d,%d expected %ld,%ld,%ld +-%ld\n", match ? "ok  " : "FAIL", v[0], v[1],
                    px[0], px[1], px[2], v[2], v[3], v[4], tol);
        if (!match) ++failures;
    }
    return failures ? 1 : 0;
}

// The stick of the autopilot: away from the enemies near the hero, each weighed by
// how close it is, with a pull back toward the middle of the level.
eng::Vec2 autopilot_stick() {
    auto* level = vexlo::LevelSettings::Instance.get();
    eng::GameObject* hero = vexlo::GameLogic::run.Player.get();
    if (!level || !hero) return {};
    const eng::Vec2 at = hero->transform().position();
    eng::Vec2 away{};
    for (vexlo::EnemyLogic* e : level->registry.all_enemies.live()) {
        if (!e->is_alive()) continue;
        const eng::Vec2 d = at - e->Component::transform().position();
        const float dist2 = d.x * d.x + d.y * d.y;
        if (dist2 > 64.0f || dist2 < 1e-6f) continue;
        away += d * (1.0f / dist2);
    }
    const float bx = static_cast<float>(level->PlayerOutOfBoundsX) * 0.6f;
    const float by = static_cast<float>(level->PlayerOutOfBoundsY) * 0.6f;
    if (bx > 0 && by > 0) away += eng::Vec2{-at.x / bx, -at.y / by} * 0.15f;
    const float m = away.magnitude();
    return m > 1e-4f ? away * (1.0f / m) : eng::Vec2{};
}

// Opens the level's pause menu through the HUD's toggle, on the map or the options view.
bool open_pause_menu(bool map_view) {
    vexlo::GUILogic* gui = vexlo::GUILogic::_instance;
    eng::GameObject* go = gui ? gui->game_object().find("xPauseScreen") : nullptr;
    auto* screen = go ? go->get_component<vexlo::PauseScreen>() : nullptr;
    if (!screen) return false;
    vexlo::GUIPauseControl::TogglePauseMenu();
    if (!go->active_self()) return false;
    if (map_view) screen->onMapSelected();
    return true;
}

// The autopilot reads the death panel as a player would and continues.
void autopilot_continue(eng::Engine& engine) {
    auto* panel = engine.scenes().find_object_of_type<vexlo::PreGameOverScreen>(false);
    if (panel && !panel->Transitioning()) panel->ContinueClicked();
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

// The level-up screens of the level, inactive ones too.
std::vector<vexlo::LevelupScreen*> offer_screens(eng::Engine& engine) {
    return engine.scenes().find_objects_of_type<vexlo::LevelupScreen>(true);
}

// An open offer whose cards take clicks.
vexlo::LevelupScreen* open_offer(eng::Engine& engine) {
    for (vexlo::LevelupScreen* s : offer_screens(engine)) {
        if (!s->offer_open() || s->choice_buttons.empty() || !s->choice_buttons[0]) continue;
        auto* b = s->choice_buttons[0]->get_component<eng::ui::Button>();
        if (b && b->enabled()) return s;
    }
    return nullptr;
}

void print_offer(const vexlo::LevelupScreen& s) {
    std::printf("offer %s: %zu cards\n", s.is_weapon_levelup ? "weapon" : "class", s.premi_visualizzati.size());
    for (size_t i = 0; i < s.premi_visualizzati.size(); ++i) {
        const vexlo::LevelupPrize& p = s.premi_visualizzati[i];
        std::printf("  %zu) %s%s: %s\n", i + 1, p.title().c_str(), p.is_new() ? " (new)" : "", p.description().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "Demo";
    std::string screenshot;
    std::string content_root;  // holds data/ and assets/
    std::string level;  // loaded once the game controller has started
    long frames = 60;
    bool frames_given = false;
    bool autoplay = false;
    bool resume = false;  // the stored saved run comes back (and goes on)
    std::string end;  // "victory" or "defeat": the run ends as soon as the level runs
    std::string pause_view;  // "map" or "options": open the pause menu near the end
    std::string offer;  // "class" or "weapon"
    long pick = 0;      // card to take, from 1; 0 leaves the offer open
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check-pixel" && i + 1 < argc) {
            std::string file = argv[++i];
            std::vector<std::string> checks(argv + i + 1, argv + argc);
            return check_pixels(file, checks);
        } else if (a == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (a == "--level" && i + 1 < argc) {
            level = argv[++i];
            scene = "TitleScreen";
        } else if (a == "--frames" && i + 1 < argc) {
            if (!parse_int(argv[++i], frames) || frames < 1) {
                std::fprintf(stderr, "vexlo-sim: --frames needs a positive number\n");
                return 2;
            }
            frames_given = true;
        } else if (a == "--end" && i + 1 < argc) {
            end = argv[++i];
            if (end != "victory" && end != "defeat") {
                std::fprintf(stderr, "vexlo-sim: --end takes victory or defeat\n");
                return 2;
            }
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--resume") {
            resume = true;
            scene = "TitleScreen";
        } else if (a == "--pause" && i + 1 < argc) {
            pause_view = argv[++i];
            if (pause_view != "map" && pause_view != "options") {
                std::fprintf(stderr, "vexlo-sim: --pause takes map or options\n");
                return 2;
            }
        } else if (a == "--offer" && i + 1 < argc) {
            offer = argv[++i];
            if (offer != "class" && offer != "weapon") {
                std::fprintf(stderr, "vexlo-sim: --offer takes class or weapon\n");
                return 2;
            }
        } else if (a == "--pick" && i + 1 < argc) {
            if (!parse_int(argv[++i], pick) || pick < 1 || pick > 4) {
                std::fprintf(stderr, "vexlo-sim: --pick takes a card number from 1 to 4\n");
                return 2;
            }
        } else if (a == "--data" && i + 1 < argc) {
            content_root = argv[++i];
        } else if (a == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "vexlo-sim: unknown option '%s'\n", a.c_str());
            usage();
            return 2;
        }
    }
    // Five minutes of play at 60 frames a second, plus the title and loading.
    if (autoplay && !frames_given) frames = 5 * 60 * 60 + 600;
    try {
        eng::EngineConfig config;
        config.headless = true;
        config.content_root = content_root;
        eng::Engine engine(config);
        eng::Engine::watch_termination_signal();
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
        int died_at = -1;
        long resumed_at = -1;
        auto resume_step = [&](long& at) {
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
        engine.scenes().load_scene_now(scene);
        auto& renderer = platform->renderer();
        auto start = std::chrono::steady_clock::now();
        long run = 0;
        for (; run < frames && !engine.quit_requested(); ++run) {
            if (run == frames - 1 && !screenshot.empty()) renderer.request_screenshot(screenshot);
            if (stick) input->queue_value(*stick, "leftStick", autopilot_stick());
            if (!pause_view.empty() && run == frames - 60 && !open_pause_menu(pause_view == "map"))
                std::fprintf(stderr, "vexlo-sim: no pause menu to open in this scene\n");
            engine.step_frame(1.0f / 60.0f);
            if (resume) resume_step(resumed_at);
            if (!offer.empty() && !offer_asked) offer_asked = ask_offer(offer);
            if (offer_asked && !offer_printed)
                if (vexlo::LevelupScreen* s = open_offer(engine)) {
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
                if (vexlo::LevelupScreen* s = open_offer(engine)) s->Button_Clicked(0);
            if (autoplay && died_at < 0)
                if (auto* l = vexlo::LevelSettings::Instance.get(); l && l->gameover) died_at = vexlo::GameLogic::run.secondi_passati;
            if (autoplay && died_at >= 0) autopilot_continue(engine);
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
                    autopilot_continue(engine);
                }
            }
            auto* gl = vexlo::GameLogic::Instance.get();
            if (!level.empty() && gl && gl->ServicesInitialized && vexlo::AsyncManager::Instance) {
                vexlo::GameLogic::process.ChangingScene = true;
                vexlo::AsyncManager::Instance->LoadSceneAsyncWithLoadingScreen(level);
                level.clear();
            }
        }
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto& s = renderer.stats();
        std::printf("scene %s: %ld frames, %llu fixed steps in %.3f s (%.0f frames/s); last frame: %d sprites, %d tiles, "
                    "%d texts, %d batches, %d culled\n",
                    scene.c_str(), run, static_cast<unsigned long long>(engine.fixed_step_count()), secs,
                    secs > 0 ? run / secs : 0.0, s.sprites, s.tiles, s.texts, s.batches, s.culled);
        std::printf("data: %s\n", eng::Application::data_path().c_str());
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
