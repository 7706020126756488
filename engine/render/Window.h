#pragma once
// The game window: an SDL2 window with an SDL_Renderer (OpenGL driver first, any
// other when that fails). Each frame's begin_frame polls SDL's events and hands
// every one to sdl_events() (the pointer is an SDL_Event*) for the input layer.
// Closing quits the engine; focus and minimise fire Engine::focus_changed and
// Engine::pause_changed.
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

    // Drawable size in pixels.
    int width() const;
    int height() const;
    bool minimized() const { return minimized_; }
    bool focused() const { return focused_; }
    const std::string& renderer_name() const { return renderer_name_; }

    SDL_Window* sdl_window() const { return window_; }
    SDL_Renderer* sdl_renderer() const { return renderer_; }

private:
    static inline Window* current_ = nullptr;
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string renderer_name_;
    bool minimized_ = false;
    bool focused_ = true;
};

}  // namespace eng
