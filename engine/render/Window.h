#pragma once
// The game window: an SDL2 window with an SDL_Renderer (OpenGL driver first, any
// other when that fails). Each frame's begin_frame polls SDL's events and hands
// every one to sdl_events() (the pointer is an SDL_Event*) for the input layer.
// Closing quits the engine; focus and minimise fire Engine::focus_changed and
// Engine::pause_changed.
//
// The window opens at the size asked for, or the largest size of the same shape
// that fits the display's usable area; it can be resized. F11 and Alt+Enter
// toggle desktop full screen (those keys are not passed on); leaving full screen
// returns to the windowed size. Full screen is not remembered between runs. When
// the display does not give the window its full-screen size (an X display with no
// window manager), the window stays as it is, with a warning, and everything is
// laid out for the size it really has.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class Window : public EngineSystem {
public:
    // Throws std::runtime_error when no window can be opened (no display).
    Window(Engine& engine, const std::string& title, int width, int height);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static Window* current() { return current_; }
    // Every SDL_Event polled, as a const SDL_Event*.
    static Event<const void*>& sdl_events();

    void begin_frame() override;

    // How the window reaches a renderer that draws on a thread of its own (left
    // empty: the renderer is this thread's). SDL answers some events and window
    // changes on the renderer at once, so they wait for it to be idle.
    struct RendererAccess {
        std::function<bool()> idle;    // nothing is drawn until this thread hands over a frame
        std::function<void()> finish;  // returns once it is idle
        std::function<void(const std::function<void()>&)> call;  // runs a renderer call where it draws, and waits
    };
    void set_renderer_access(RendererAccess access) { access_ = std::move(access); }
    // Moves the system's events into SDL's queue; only while the renderer is idle.
    void pump_events();

    // Drawable size in pixels.
    int width() const;
    int height() const;
    bool minimized() const { return minimized_; }
    bool focused() const { return focused_; }
    bool fullscreen() const { return fullscreen_; }
    void set_fullscreen(bool on);
    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }

    // The largest size of the shape of `want` that fits `usable` (never larger than `want`).
    static void fit_size(int want_w, int want_h, int usable_w, int usable_h, int& w, int& h);
    const std::string& renderer_name() const { return renderer_name_; }

    SDL_Window* sdl_window() const { return window_; }
    SDL_Renderer* sdl_renderer() const { return renderer_; }

private:
    static constexpr uint32_t kSizeSettleMs = 500;
    static inline Window* current_ = nullptr;
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string renderer_name_;
    bool minimized_ = false;
    bool focused_ = true;
    bool fullscreen_ = false;
    RendererAccess access_;
    mutable int width_ = 0, height_ = 0;  // the drawable size when last asked of an idle renderer
    int vsync_applied_ = 0;  // the renderer is made without vertical sync
    int windowed_w_ = 0, windowed_h_ = 0;
    uint32_t size_check_at_ = 0;  // ticks after a full-screen change: did it take?
    // The window's size as the display has it (false when it cannot be asked).
    bool real_size(int& w, int& h) const;
    void output_size(int& w, int& h) const;
    bool renderer_idle() const { return !access_.idle || access_.idle(); }
    void wait_renderer() const {
        if (access_.finish) access_.finish();
    }
    void check_size_took();
};

}  // namespace eng
