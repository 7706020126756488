#include "engine/render/Platform.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Window.h"

namespace eng {

bool Platform::headless_forced() {
    const char* h = std::getenv("VEXLO_HEADLESS");
    return h && std::strcmp(h, "1") == 0;
}

std::unique_ptr<Platform> Platform::init(Engine& engine, PlatformOptions o) {
    if (current_) throw std::logic_error("the platform is already started");
    std::unique_ptr<Platform> p(new Platform(engine));
    bool headless = (engine.headless() && !o.window) || headless_forced();
    if (headless) {
        p->renderer_ = std::make_unique<RenderSystem>(engine, std::make_unique<HeadlessBackend>(o.width, o.height));
    } else {
        p->window_ = std::make_unique<Window>(engine, o.title, o.width, o.height);
        p->renderer_ =
            std::make_unique<RenderSystem>(engine, std::make_unique<SdlBackend>(p->window_->sdl_renderer()));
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
    renderer_.reset();  // textures go before the window's renderer
    window_.reset();
    if (current_ == this) current_ = nullptr;
}

}  // namespace eng
