/*
 * Opens the SDL window and its renderer, registers itself as an engine system and turns SDL's
 * event queue into engine calls once a frame. begin_frame applies a changed vertical sync setting,
 * pumps events if the renderer is idle, drains the queue and finally checks whether a full-screen
 * change took effect. When drawing runs on another thread, the access callbacks say when the
 * renderer may be touched; steps that could disturb it wait or are skipped. Sizes asked for during
 * drawing come from the values stored at the last idle moment.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <stdexcept>

#include <SDL.h>

#include "engine/core/Log.h"

// Last: X11's macros (None, Status, ...) would clash with names above.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace eng {

Event<const void*>& Window::sdl_events() {
    // Made on first use, so a listener can subscribe before a window exists, and its subscription
    // does not depend on the window's lifetime.
    static Event<const void*> e;
    return e;
}

// The destructor does not run when a constructor throws, so each failure below undoes by hand what
// was made before it. Setting current_ and joining the engine come last, when nothing further in
// here is left to fail over SDL.
Window::Window(Engine& engine, const std::string& title, int width, int height) : engine_(engine) {
    if (current_) throw std::logic_error("a Window already exists");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // pixel art: nearest
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        int w = width, h = height;
        fit_size(width, height, usable.w, usable.h, w, h);
        if (w != width || h != height)
            log_info("window " + std::to_string(width) + "x" + std::to_string(height) + " does not fit the display (" +
                     std::to_string(usable.w) + "x" + std::to_string(usable.h) + "): opening at " +
                     std::to_string(w) + "x" + std::to_string(h));
        width = w, height = h;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // The text is copied first because SDL_GetError points into a buffer that the clean-up
        // calls may overwrite.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: " + err);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    // Naming a driver turns SDL's batching of draws off by default: it stays on.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log_warning(std::string("OpenGL renderer unavailable (") + SDL_GetError() + "); trying any");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        // The second try also drops the flags, so a software renderer is acceptable.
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
    // The engine lets go of this system first, then the renderer goes before the window it draws
    // into, and the video system last.
    engine_.remove_system(this);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    current_ = nullptr;
}

void Window::output_size(int& w, int& h) const {
    // The renderer's size follows its target, which a drawing thread changes mid-frame.
    if (renderer_idle()) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    w = width_, h = height_;
}

int Window::width() const {
    int w = 0, h = 0;
    output_size(w, h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    output_size(w, h);
    return h;
}

void Window::fit_size(int want_w, int want_h, int usable_w, int usable_h, int& w, int& h) {
    w = want_w, h = want_h;
    if (want_w <= 0 || want_h <= 0 || usable_w <= 0 || usable_h <= 0) return;
    if (want_w <= usable_w && want_h <= usable_h) return;
    // The smaller ratio makes both sides fit. Wanting 1600x900 in 1280x800 gives min(0.8, 0.889) =
    // 0.8, so the result is 1280x720. The max below keeps a very thin shape at least one pixel
    // wide and high.
    const double k = std::min(double(usable_w) / want_w, double(usable_h) / want_h);
    w = std::max(1, static_cast<int>(want_w * k));
    h = std::max(1, static_cast<int>(want_h * k));
}

void Window::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    // SDL may act on the renderer during the switch, so a frame being drawn must end first.
    wait_renderer();
    // Read before the switch, since afterwards SDL would report the full-screen size and there
    // would be nothing to return to.
    if (on) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_warning(std::string("cannot change full screen: ") + SDL_GetError());
        return;
    }
    // Changed only after SDL accepted the switch, so a refusal leaves the flag matching the
    // window.
    fullscreen_ = on;
    if (!on && windowed_w_ > 0 && windowed_h_ > 0) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    // The window manager answers in its own time: look a little later.
    if (on) size_check_at_ = SDL_GetTicks() + kSizeSettleMs;
}

// Asks the X server itself instead of SDL, whose own record can hold a size the window was never
// given. Under other video drivers it answers false, and check_size_took then leaves full screen
// alone.
bool Window::real_size(int& w, int& h) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the call and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    w = a.width, h = a.height;
    return true;
#else
    (void)w, (void)h;
    return false;
#endif
}

void Window::check_size_took() {
    // Zero means no check is pending. The macro compares tick counts by their difference, so it
    // still works when the 32-bit counter wraps.
    if (!size_check_at_ || !SDL_TICKS_PASSED(SDL_GetTicks(), size_check_at_)) return;
    // Cleared before the tests below, so each change to full screen is examined once.
    size_check_at_ = 0;
    int sdl_w = 0, sdl_h = 0, w = 0, h = 0;
    SDL_GetWindowSize(window_, &sdl_w, &sdl_h);
    // If SDL believes 1920x1080 but the display still has 1280x720, the code goes on and returns
    // to a 1280x720 window. Having left full screen meanwhile, or equal sizes, ends the check
    // here.
    if (!fullscreen_ || !real_size(w, h) || (w == sdl_w && h == sdl_h)) return;
    // SDL counts on a size the window never got: back to the window as it is.
    wait_renderer();
    log_warning("full screen: the display kept the window at " + std::to_string(w) + "x" + std::to_string(h) +
                " (not " + std::to_string(sdl_w) + "x" + std::to_string(sdl_h) + "); staying in the window");
    SDL_SetWindowFullscreen(window_, 0);
    fullscreen_ = false;
    SDL_SetWindowSize(window_, w, h);
}

void Window::pump_events() {
    SDL_PumpEvents();
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);  // after a resize, for width() while drawing
}

void Window::begin_frame() {
    if (engine_.vsync_count() != vsync_applied_) {
        // Stored before the attempt, so a driver that refuses is warned about once per change and
        // not every frame.
        vsync_applied_ = engine_.vsync_count();
        const int on = vsync_applied_ > 0 ? 1 : 0;
        SDL_Renderer* r = renderer_;
        // Runs on whichever thread draws. The error is read inside the same call because SDL keeps
        // its error text per thread.
        auto apply = [r, on] {
            if (SDL_RenderSetVSync(r, on) != 0)
                log_warning(std::string("vertical sync not changed: ") + SDL_GetError());
        };
        if (access_.call) access_.call(apply);
        else apply();
    }
    // A renderer drawing elsewhere has the events polled at its frames' hand-over.
    if (renderer_idle()) pump_events();
    SDL_Event e;
    // SDL_PeepEvents only takes what is already queued. SDL_PollEvent would also pump the system's
    // events, which must not happen while another thread is drawing.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // Key repeats are excluded, otherwise holding the key would flip the mode back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
            toggle_fullscreen();
            continue;  // a window chord, not game input
        }
        // The pointer is to the local event, which the next turn of the loop overwrites; a
        // listener that needs it later must copy it.
        sdl_events()(static_cast<const void*>(&e));
        if (e.type == SDL_QUIT) {
            engine_.request_close();
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                engine_.request_close();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // The flag filters duplicates, so the engine hears of a focus change only when the
                // state really differs. The minimise cases below work the same way.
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
            // A minimised window can come back straight to maximised, so both events end the
            // pause. Maximising a window that was not minimised reports nothing.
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
    check_size_took();
}

}  // namespace eng
