// One frame of the game's UI as it is played: a HUD (experience bar, level, timer,
// gold, 12 weapon and class slots), a notification, and an open offer of four
// cards with its side buttons, laid out and drawn by the engine's frame. The
// anchor is the same frame without the UI (camera and 200 world sprites), so the
// UI's share is the difference of the two. Each iteration is one frame; the
// counters give the median, mean and 99th percentile frame time in microseconds,
// and how many rectangles and texts were laid out again per frame (0 when
// nothing changed). "timer" 1 changes the timer text every frame, as in a run.
// Headless, and through SDL in a window (under Xvfb; skipped without a display).
// BM_OfferFrame* run the game's own level-up screen from its template, open on four
// class cards with its side buttons, beside the same frame with the screen closed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "engine/core/Templates.h"
#include "interface/GUILogic.h"
#include "interface/LevelupScreen.h"

namespace {

using namespace eng;
using namespace eng::ui;

// Two UI scenes are built over the same sprite world: build_ui assembles one by hand, build_offer
// opens the game's own screen. A benchmark makes its engine and renderer first, then the world,
// then the UI, and passes them to run_frames. That function warms up, times single engine frames
// and turns the running layout totals into averages per frame. The headless and window variants
// share this path and differ in where the renderer comes from and in their iteration count.
constexpr int kWarmupFrames = 30;

// Lays the sprites on a grid of 20 columns and 10 rows, x from -10 to 9 and y from -5 to 4. Sprite
// 37 is in column 17, row 1, and so stands at (7, -4). The images repeat every four sprites.
void world() {
    auto* cam = GameObject::create("Main Camera");
    cam->set_tag("MainCamera");
    cam->add_component<Camera>()->orthographic_size = 5.625f;
    const char* names[] = {"actors/bat_0", "actors/slime_0", "items/gem_blue", "items/coin_0"};
    for (int i = 0; i < 200; ++i) {
        auto* go = GameObject::create("Sprite");
        go->transform().set_position({static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 5.0f});
        go->add_component<SpriteRenderer>()->set_sprite(names[i % 4]);
    }
}

// Makes a child with its rectangle fully set. The size is a delta to the span between the anchors:
// with both on one point it is the whole size, and with them apart it widens or narrows the
// stretched span. The cards' -40 by -140 in a panel of 1000 by 460 thus leaves 960 by 320.
RectTransform* node(const std::string& name, GameObject* parent, Vec2 amin, Vec2 amax, Vec2 size, Vec2 pos = {},
                    Vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = GameObject::create(name, parent)->add_component<RectTransform>();
    rt->set_anchors(amin, amax);
    rt->set_pivot(pivot);
    rt->set_size_delta(size);
    rt->set_anchored_position(pos);
    return rt;
}
// A null sprite leaves the image without one being assigned, which the darkening uses to draw a
// plain colour.
Image* image(RectTransform* rt, const char* sprite, bool sliced = false) {
    auto* img = rt->game_object().add_component<Image>();
    if (sprite) img->sprite = Sprite::named(sprite);
    if (sliced) img->image_type = ImageType::Sliced;
    return img;
}
// Only horizontal alignment is a parameter; a caller that needs more sets it on the returned
// component, as the side buttons do.
Text* text(RectTransform* rt, const std::string& s, float size, TextAlign a = TextAlign::Left) {
    auto* t = rt->game_object().add_component<Text>();
    t->text = s;
    t->font_size = size;
    t->alignment = a;
    return t;
}
// Anchors on opposite corners and a zero size delta make the child cover its parent and follow its
// size.
RectTransform* fill(const std::string& name, GameObject* parent) { return node(name, parent, {0, 0}, {1, 1}, {0, 0}); }

// Holds the one element that changes while frames are timed. The pointer stays null when no UI was
// built.
struct Hud {
    Text* timer = nullptr;
};

Hud build_ui() {
    Hud hud;
    GameObject* root = GameObject::create("Canvas");
    root->add_component<Canvas>();
    GameObject* c = root;
    // HUD: experience bar across the top, level, timer, gold.
    auto* bar = node("xXpBar", c, {0, 1}, {1, 1}, {0, 24}, {0, 0}, {0.5f, 1});
    image(bar, "ui/track", true);
    auto* bar_fill = image(fill("xXpBar Fill", &bar->game_object()), "ui/track_fill", true);
    // Replaces the sliced type that image() has just set, so that fill_amount takes effect and the
    // bar stands at 40%.
    bar_fill->image_type = ImageType::Filled;
    bar_fill->fill_amount = 0.4f;
    text(node("xLevel Text", &bar->game_object(), {1, 0}, {1, 1}, {120, 0}, {-8, 0}, {1, 0.5f}), "LV 12", 18,
         TextAlign::Right);
    // The text equals 342 seconds, the value from which run_frames counts on.
    hud.timer = text(node("xTimer", c, {0.5f, 1}, {0.5f, 1}, {200, 40}, {0, -30}, {0.5f, 1}), "05:42", 28,
                     TextAlign::Center);
    text(node("xGold", c, {1, 1}, {1, 1}, {200, 32}, {-16, -30}, {1, 1}), "<sprite name=\"attack\"> 1234", 22,
         TextAlign::Right);
    // Twelve slots: six weapons and six classes in a grid.
    auto* grid = node("xWeaponLevelGrid", c, {0, 1}, {0, 1}, {6 * 52.0f, 2 * 52.0f}, {16, -64}, {0, 1});
    auto* g = grid->game_object().add_component<GridLayoutGroup>();
    // A cell of 48 and a gap of 4 make the pitch of 52 used for the grid's size. Its width of 312
    // holds six cells with five gaps (308) but not seven (360), so twelve slots fall into two
    // rows.
    g->cell_size = {48, 48};
    g->spacing = {4, 4};
    for (int i = 0; i < 12; ++i) {
        auto* slot = node("Slot" + std::to_string(i), &grid->game_object(), {0, 0}, {0, 0}, {48, 48});
        image(slot, "ui/panel", true);
        image(node("Icon", &slot->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {32, 32}), "ui/attack")->preserve_aspect = true;
        // Levels run from 1 to 5 and start again: slot 7 shows 3.
        text(node("Level", &slot->game_object(), {1, 0}, {1, 0}, {24, 18}, {-2, 2}, {1, 0}), std::to_string(i % 5 + 1),
             14, TextAlign::Right);
    }
    // A notification.
    auto* note = node("Notification", c, {0.5f, 1}, {0.5f, 1}, {420, 70}, {0, -90}, {0.5f, 1});
    image(note, "ui/panel", true);
    text(node("Title", &note->game_object(), {0, 1}, {1, 1}, {-20, 28}, {0, -6}, {0.5f, 1}), "Challenge complete", 20,
         TextAlign::Center);
    text(node("Body", &note->game_object(), {0, 0}, {1, 0}, {-20, 30}, {0, 6}, {0.5f, 0}),
         "Survive 5 minutes in the forest: <color=#ffd24a>+50 gold</color>", 16, TextAlign::Center);
    // The open offer: darkening, panel, four cards, side buttons.
    image(fill("xDarkening", c), nullptr)->color = {0, 0, 0, 0.64f};
    auto* offer = node("LevelupScreen", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 460});
    image(offer, "ui/panel", true);
    text(node("Title", &offer->game_object(), {0, 1}, {1, 1}, {0, 40}, {0, -12}, {0.5f, 1}), "Choose a class", 30,
         TextAlign::Center);
    auto* cards = node("Cards", &offer->game_object(), {0, 0}, {1, 1}, {-40, -140}, {0, 10});
    auto* h = cards->game_object().add_component<HorizontalLayoutGroup>();
    h->spacing = 16;
    // The group sets the cards' width and height itself, so the 100 by 100 given to them below is
    // only a starting size.
    h->child_control_width = h->child_control_height = true;
    for (int i = 0; i < 4; ++i) {
        auto* card = node("Card" + std::to_string(i), &cards->game_object(), {0, 0}, {0, 0}, {100, 100});
        image(card, "ui/button", true);
        card->game_object().add_component<Button>();
        // A layout group inside a layout group: the row sizes the card, and the card then stacks
        // its icon and texts within that width.
        auto* v = card->game_object().add_component<VerticalLayoutGroup>();
        v->padding = {10, 10, 10, 10};
        v->spacing = 6;
        v->child_control_width = true;
        // Spare height is not shared out among the rows, which would otherwise be stretched to
        // fill the card.
        v->child_force_expand_height = false;
        image(node("Icon", &card->game_object(), {0, 0}, {0, 0}, {64, 64}), "ui/health")->preserve_aspect = true;
        text(node("Name", &card->game_object(), {0, 0}, {0, 0}, {100, 30}), "Berserker " + std::to_string(i), 22,
             TextAlign::Center);
        // Inline sprites, colour tags and a text longer than one line make rich text and wrapping
        // part of the measured work.
        text(node("Description", &card->game_object(), {0, 0}, {0, 0}, {100, 120}),
             "<sprite name=\"attack\"> Damage <color=#7cff7c>+10%</color>, <sprite name=\"speed\"> speed "
             "<color=#ff7c7c>-5%</color>. Grows with every level.",
             16);
        text(node("Level", &card->game_object(), {0, 0}, {0, 0}, {100, 24}), "New!", 18, TextAlign::Center);
    }
    auto* side = node("SideButtons", &offer->game_object(), {0.5f, 0}, {0.5f, 0}, {600, 50}, {0, 20}, {0.5f, 0});
    auto* sh = side->game_object().add_component<HorizontalLayoutGroup>();
    sh->spacing = 20;
    sh->child_control_width = sh->child_control_height = true;
    // The label serves both as the object's name and as the text shown.
    for (const char* label : {"Reroll (2)", "Skip (1)", "Banish (3)"}) {
        auto* b = node(label, &side->game_object(), {0, 0}, {0, 0}, {100, 50});
        image(b, "ui/button", true);
        b->game_object().add_component<Button>();
        text(fill("Label", &b->game_object()), label, 20, TextAlign::Center)->vertical_alignment = VerticalAlign::Middle;
    }
    auto* es = GameObject::create("EventSystem")->add_component<EventSystem>();
    // Selects the first card, so the measured frame includes a selected button; the check passes
    // null if the card is not found.
    es->set_selected(cards->game_object().transform().find("Card0") ? &cards->game_object().transform().find("Card0")->game_object() : nullptr);
    return hud;
}

// Shared timing loop. A null timer means that no text is changed between frames, which shows the
// cost of a UI at rest.
void run_frames(benchmark::State& state, Engine& engine, RenderSystem& renderer, Text* timer) {
    // Half a second of frames runs before the totals below are read, so the first layout of the
    // scene is not counted.
    for (int i = 0; i < kWarmupFrames; ++i) engine.step_frame(1.0f / 60.0f);
    std::vector<double> us;
    // These totals are static and go on counting from one benchmark to the next, so only the
    // difference to this starting value belongs to this run.
    const uint64_t rects0 = RectTransform::recompute_count();
    const uint64_t texts0 = Text::layout_count();
    const uint64_t groups0 = LayoutGroup::layout_count();
    int second = 342;
    for (auto _ : state) {
        if (timer) {
            ++second;
            // Tens and units of the seconds are written apart to keep the leading zero: 365 gives
            // 6, 0 and 5, so "6:05". The first timed frame shows "5:43".
            timer->text = std::to_string(second / 60) + ":" + std::to_string(second % 60 / 10) + std::to_string(second % 10);
        }
        // The clock starts after the text is assigned, so the sample holds the engine's frame and
        // not the building of the string.
        auto t0 = std::chrono::steady_clock::now();
        engine.step_frame(1.0f / 60.0f);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    // Without samples the median would read past the end of an empty vector and the averages would
    // divide by zero.
    if (us.empty()) return;
    const double frames = static_cast<double>(us.size());
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : us) sum += v;
    // With an even count this is the upper of the two middle values: index 300 of 600.
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["mean_us"] = sum / frames;
    // For 600 samples this is index 594, leaving five slower frames above it. The minimum keeps
    // the index inside the vector.
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, static_cast<size_t>(sorted.size() * 0.99))];
    // An average, not a total: 1,200 rectangles over 600 frames are reported as 2.
    state.counters["rects_laid_out"] = static_cast<double>(RectTransform::recompute_count() - rects0) / frames;
    state.counters["texts_laid_out"] = static_cast<double>(Text::layout_count() - texts0) / frames;
    state.counters["groups_laid_out"] = static_cast<double>(LayoutGroup::layout_count() - groups0) / frames;
    // Read once after the loop, so these two describe the renderer's state at the end and are not
    // averaged.
    state.counters["ui_quads"] = renderer.stats().ui_quads;
    state.counters["ui_texts"] = renderer.stats().ui_texts;
}

// range(0): 1 with the UI, 0 the anchor without it; range(1): the timer changes.
void BM_UiFrameHeadless(benchmark::State& state) {
    Engine engine;
    // Declared after the engine it refers to, so it is destroyed before it.
    RenderSystem renderer(engine, std::make_unique<HeadlessBackend>(1280, 720));
    world();
    Hud hud;
    if (state.range(0)) hud = build_ui();
    // Without the UI hud.timer is still null, so the anchor changes no text whatever the second
    // argument says.
    run_frames(state, engine, renderer, state.range(1) ? hud.timer : nullptr);
}
// Three cases: the anchor, the UI at rest and the UI with a running timer. A timer without a UI
// would only repeat the anchor.
BENCHMARK(BM_UiFrameHeadless)
    ->Args({0, 0})->Args({1, 0})->Args({1, 1})->ArgNames({"ui", "timer"})
    ->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The window for an SDL run; none (and the benchmark skipped) without a display.
std::unique_ptr<Platform> open_window(benchmark::State& state, Engine& engine) {
    if (Platform::headless_forced() || !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    // A window that cannot be opened becomes a skipped benchmark with the exception's message, so
    // the other benchmarks still run. The null result tells the caller to stop.
    try {
        return Platform::init(engine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

EngineConfig windowed() {
    EngineConfig cfg;
    cfg.headless = false;
    return cfg;
}

void BM_UiFrameSdl(benchmark::State& state) {
    Engine engine(windowed());
    std::unique_ptr<Platform> platform = open_window(state, engine);
    // open_window has already marked the benchmark as skipped, so returning is enough.
    if (!platform) return;
    world();
    Hud hud;
    if (state.range(0)) hud = build_ui();
    run_frames(state, engine, platform->renderer(), state.range(1) ? hud.timer : nullptr);
}
BENCHMARK(BM_UiFrameSdl)
    ->Args({0, 0})->Args({1, 0})->Args({1, 1})->ArgNames({"ui", "timer"})
    ->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The hero, a HUD canvas and the class screen from its template; open: four class cards.
void build_offer(Engine& engine, bool open) {
    auto* hero = GameObject::create("Hero");
    auto* p = hero->add_component<vexlo::PlayerLogic>();
    // Rerolls and banishes are set above zero before the screen is created and shown.
    p->rerolls_amount_current = 2;
    p->banish_amount_current = 1;
    // Set before the HUD is built and the first frame runs, so the hero is in place for both.
    vexlo::GameLogic::run.Player = hero;
    GameObject* root = GameObject::create("HUD");
    root->add_component<Canvas>();
    root->add_component<vexlo::GUILogic>();
    image(fill("xDarkening", root), nullptr)->color = {0, 0, 0, 0.64f};
    GameObject* screen = instantiate(engine.templates().get("LevelupScreen"), root);
    GameObject::create("EventSystem")->add_component<EventSystem>();
    engine.step_frame(1.0f / 60.0f);
    // The closed case ends here with the screen already instantiated. The two cases therefore
    // differ in the offer being open, not in whether its objects exist.
    if (!open) return;
    std::vector<std::shared_ptr<vexlo::Game_Equip>> classes;
    const char* names[] = {"Marksman", "Quickhand", "Scavenger", "Veteran", "Volley", "Warden"};
    for (int i = 0; i < 6; ++i) {
        auto d = std::make_shared<vexlo::EquipData>();
        d->ID = i + 1;
        d->name = names[i];
        // Three entries match the levels given below, which run from 0 to 2.
        d->levelup_configuration.resize(3);
        classes.push_back(std::make_shared<vexlo::Game_Equip>(d));
        // The six classes get the levels 0, 1, 2, 0, 1, 2, so the offer draws on new and already
        // raised ones.
        classes.back()->level = i % 3;
    }
    // Six candidates are passed with a count of four, so there are more classes than cards.
    screen->get_component<vexlo::LevelupScreen>()->Show(classes, 4);
    // The opening slide and the side buttons' wait.
    for (int i = 0; i < 90; ++i) engine.step_frame(1.0f / 60.0f);
}

// range(0): 1 with the open offer, 0 the same frame with the screen closed.
void BM_OfferFrameHeadless(benchmark::State& state) {
    vexlo::GameLogic::ResetClassState();
    // Set after the reset and before the engine exists, so that the scene is built and run with
    // this step.
    vexlo::GameLogic::process.GamePlayFixedDeltaTimeUnscaled = 0.02f;
    Engine engine;
    RenderSystem renderer(engine, std::make_unique<HeadlessBackend>(1280, 720));
    world();
    build_offer(engine, state.range(0) != 0);
    // No timer is passed: the offer is measured at rest, after the opening frames that build_offer
    // has run.
    run_frames(state, engine, renderer, nullptr);
    vexlo::GameLogic::ResetClassState();
}
// Argument 0 is the anchor and 1 the open offer; their difference is what the offer adds to a
// frame.
BENCHMARK(BM_OfferFrameHeadless)
    ->Arg(0)->Arg(1)->ArgName("offer")
    ->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_OfferFrameSdl(benchmark::State& state) {
    vexlo::GameLogic::ResetClassState();
    vexlo::GameLogic::process.GamePlayFixedDeltaTimeUnscaled = 0.02f;
    Engine engine(windowed());
    std::unique_ptr<Platform> platform = open_window(state, engine);
    if (!platform) return;
    world();
    build_offer(engine, state.range(0) != 0);
    // The renderer belongs to the platform, which stays alive until the function returns.
    run_frames(state, engine, platform->renderer(), nullptr);
    vexlo::GameLogic::ResetClassState();
}
BENCHMARK(BM_OfferFrameSdl)
    ->Arg(0)->Arg(1)->ArgName("offer")
    ->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
