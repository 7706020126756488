#pragma once
// Starts the platform for an engine: with a window (SDL2 back end) or headless
// (no window; the renderer keeps every rule and draws nothing). Headless when the
// engine's config says so, unless a window is asked for; VEXLO_HEADLESS=1 in the
// environment always forces headless. A window's frames are drawn on a thread of
// their own; VEXLO_RENDER_THREAD=0 draws them on the main thread.
//
//   auto platform = eng::Platform::init(engine);
//   engine.run();
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace eng {

class RenderSystem;
class Window;

struct PlatformOptions {
    bool window = false;  // open a window even when the engine is headless (screenshots)
    int width = 1280;
    int height = 720;
    std::string title = "Vexlo";
};

class Platform {
public:
    // Throws std::runtime_error when a window was wanted and cannot be opened.
    static std::unique_ptr<Platform> init(Engine& engine, PlatformOptions options = {});
    // Starts SDL's video system ahead of init() when init() will open a window; init()
    // takes it over. For a program's start, before it starts threads of its own: X's
    // input method setup reads its tables through stdio a character at a time, and
    // each read takes a lock once the process has a second thread (a sixth more
    // instructions). Nothing happens when the video system cannot start: init() then
    // says why.
    static void start_video(const Engine& engine, const PlatformOptions& options = {});
    static Platform* current() { return current_; }
    static bool headless_forced();  // VEXLO_HEADLESS=1
    static bool drawing_thread_wanted();  // not VEXLO_RENDER_THREAD=0

    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    bool headless() const { return window_ == nullptr; }
    RenderSystem& renderer() { return *renderer_; }
    Window* window() { return window_.get(); }

private:
    explicit Platform(Engine& e);
    static bool window_wanted(const Engine& engine, const PlatformOptions& options);
    static inline Platform* current_ = nullptr;
    static inline bool video_started_ = false;  // by start_video(), for init() to take over
    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
    std::function<void(const std::string&)> previous_url_opener_;
};

}  // namespace eng
