#include "engine/render/Window.h"

#include <stdexcept>

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

Event<const void*>& Window::sdl_events() {
    static Event<const void*> e;
    return e;
}

Window::Window(Engine& engine, const std::string& title, int width, int height) : engine_(engine) {
    if (current_) throw std::logic_error("a Window already exists");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // pixel art: nearest
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: " + err);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log_warning(std::string("OpenGL renderer unavailable (") + SDL_GetError() + "); trying any");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (!renderer_) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create a renderer: " + err);
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) renderer_name_ = info.name;
    log_info("window " + std::to_string(width) + "x" + std::to_string(height) + ", renderer " + renderer_name_);
    current_ = this;
    engine_.add_system(this);
}

Window::~Window() {
    engine_.remove_system(this);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    current_ = nullptr;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Window::begin_frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        sdl_events()(static_cast<const void*>(&e));
        if (e.type == SDL_QUIT) {
            engine_.quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                engine_.quit();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!focused_) {
                    focused_ = true;
                    engine_.focus_changed(true);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (focused_) {
                    focused_ = false;
                    engine_.focus_changed(false);
                }
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimized_) {
                    minimized_ = true;
                    engine_.pause_changed(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (minimized_) {
                    minimized_ = false;
                    engine_.pause_changed(false);
                }
                break;
            default:
                break;
            }
        }
    }
}

}  // namespace eng
