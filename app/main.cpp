// vexlo: the game. Opens the window and runs the start scene until it is closed.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Platform.h"
#include "engine/text/Font.h"

namespace {

// The scene the game opens on.
constexpr const char* kStartScene = "Demo";

void usage() { std::fprintf(stderr, "usage: vexlo [--scene NAME]\n"); }

}  // namespace

int main(int argc, char** argv) {
    std::string scene = kStartScene;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            scene = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "vexlo: unknown option '%s'\n", argv[i]);
            usage();
            return 2;
        }
    }
    try {
        eng::EngineConfig config;
        config.headless = false;
        eng::Engine engine(config);
        auto platform = eng::Platform::init(engine);
        eng::InputSystem input(&engine);  // after the window: it reads the events the window polls
        std::unique_ptr<eng::SdlInput> sdl_input;
        if (!platform->headless()) sdl_input = std::make_unique<eng::SdlInput>(input);
        eng::Font::find_file("DejaVu Sans");  // a clear error now rather than blank text later
        engine.scenes().load_scene_now(scene);
        engine.run();
    } catch (const eng::DataError& e) {
        std::fprintf(stderr, "vexlo: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexlo: %s\n", e.what());
        return 1;
    }
    return 0;
}
