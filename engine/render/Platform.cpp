#include "engine/render/Platform.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/ThreadedBackend.h"
#include "engine/render/TtfFonts.h"
#include "engine/render/Window.h"

namespace eng {

bool Platform::headless_forced() {
    const char* h = std::getenv("VEXLO_HEADLESS");
    return h && std::strcmp(h, "1") == 0;
}

bool Platform::drawing_thread_wanted() {
    const char* v = std::getenv("VEXLO_RENDER_THREAD");
    if (!v || std::strcmp(v, "1") == 0) return true;
    if (std::strcmp(v, "0") == 0) return false;
    log_warning(std::string("VEXLO_RENDER_THREAD='") + v + "' is neither 0 nor 1: drawing on a thread of its own");
    return true;
}

namespace {

// The window's back end: drawn on a thread of its own, or on this one when that is
// not wanted or cannot start.
std::unique_ptr<RenderBackend> window_backend(Window& window) {
    SDL_Renderer* renderer = window.sdl_renderer();
    if (!Platform::drawing_thread_wanted()) return std::make_unique<SdlBackend>(renderer);
    // SDL's renderer is meant for the main thread. On X11 its GL and software renderers
    // may be driven from another, one thread at a time (the GL context current only
    // there); elsewhere the frames stay on the main thread.
    const char* video = SDL_GetCurrentVideoDriver();
    const std::string& kind = window.renderer_name();
    if (!video || std::strcmp(video, "x11") != 0 || (kind != "opengl" && kind != "software")) {
        log_info(std::string("frames are drawn on the main thread (video ") + (video ? video : "?") + ", renderer " +
                 kind + ")");
        return std::make_unique<SdlBackend>(renderer);
    }
    // The drawing thread takes the renderer's GL context (SDL makes it current there).
    SDL_Window* sdl_window = window.sdl_window();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (context) SDL_GL_MakeCurrent(sdl_window, nullptr);
    try {
        auto fonts = std::make_shared<TtfFonts>();
        auto threaded = std::make_unique<ThreadedBackend>(
            [renderer] { return std::make_unique<SdlBackend>(renderer); },
            [fonts](const std::string& family, int size, const std::string& text) {
                return fonts->measure(family, size, text);
            },
            [sdl_window, context] {
                if (context) SDL_GL_MakeCurrent(sdl_window, nullptr);  // for the renderer's end, on this thread
            });
        ThreadedBackend* t = threaded.get();
        window.set_renderer_access({[t] { return t->idle(); }, [t] { t->finish(); },
                                    [t](const std::function<void()>& f) { t->run_on_thread([&f](RenderBackend&) { f(); }); }});
        t->set_between_frames([&window] { window.pump_events(); });
        log_info("frames are drawn on a thread of their own");
        return threaded;
    } catch (const std::exception& e) {
        log_warning(std::string("cannot draw on a thread of its own (") + e.what() + "): drawing on the main thread");
    }
    if (context) SDL_GL_MakeCurrent(sdl_window, context);
    return std::make_unique<SdlBackend>(renderer);
}

}  // namespace

bool Platform::window_wanted(const Engine& engine, const PlatformOptions& o) {
    return (!engine.headless() || o.window) && !headless_forced();
}

void Platform::start_video(const Engine& engine, const PlatformOptions& options) {
    if (video_started_ || current_ || !window_wanted(engine, options)) return;
    video_started_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

std::unique_ptr<Platform> Platform::init(Engine& engine, PlatformOptions o) {
    if (current_) throw std::logic_error("the platform is already started");
    std::unique_ptr<Platform> p(new Platform(engine));
    // The window holds the video system from here on; an early start lets it go.
    struct EarlyVideo {
        ~EarlyVideo() {
            if (std::exchange(video_started_, false)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    } early_video;
    if (!window_wanted(engine, o)) {
        p->renderer_ = std::make_unique<RenderSystem>(engine, std::make_unique<HeadlessBackend>(o.width, o.height));
    } else {
        p->window_ = std::make_unique<Window>(engine, o.title, o.width, o.height);
        p->renderer_ = std::make_unique<RenderSystem>(engine, window_backend(*p->window_));
        p->previous_url_opener_ = Application::url_opener();
        Application::url_opener() = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) log_warning("cannot open " + url + ": " + SDL_GetError());
        };
    }
    current_ = p.get();
    return p;
}

Platform::Platform(Engine& e) : engine_(e) {}

Platform::~Platform() {
    if (window_) Application::url_opener() = previous_url_opener_;
    if (window_) window_->set_renderer_access({});
    renderer_.reset();  // textures go before the window's renderer
    window_.reset();
    if (current_ == this) current_ = nullptr;
}

}  // namespace eng
