// vexlo: the game. Opens the window and runs the start scene until it is closed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/GamepadsAfterFirstFrame.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonPreload.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/gameservice/LocalGameService.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Platform.h"
#include "engine/text/Font.h"
#include "foundations/SaveSystem.h"
#include "services/ServiceWrapper.h"

namespace {

// The scene the game opens on.
constexpr const char* kStartScene = "TitleScreen";

void usage() {
    std::fprintf(stderr,
                 "usage: vexlo [--scene NAME] [--data FOLDER]\n"
                 "       FOLDER holds data/ and assets/ (default: $VEXLO_DATA_DIR, beside the program, ../share/vexlo)\n");
}

}  // namespace

// A close may come as soon as the program runs: the signals are watched before every
// other initialiser of the program, and main.
[[gnu::constructor(101)]] void watch_termination_first() { eng::Engine::watch_termination_signal(); }

int main(int argc, char** argv) {
    std::string scene = kStartScene;
    std::string content_root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            scene = argv[++i];
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            content_root = argv[++i];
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
        config.content_root = content_root;
        eng::Engine engine(config);
        eng::Platform::start_video(engine);    // before the threads below, which would slow it
        eng::JsonPreload::start_scene(scene);  // read while the window opens
        eng::AudioSystem::install(engine, eng::AudioOutput::Auto);  // the sound device opens meanwhile too
        eng::AudioClips::get().read_ahead();                         // and the music files
        // The music decodes once the first frame is on screen: when the second is made
        // (a frame is drawn on its own thread while the next one is made).
        eng::AudioClips::get().hold_decoding(2);
        // The local stand-in for the game service keeps its folder beside the player's data.
        const char* service_home = std::getenv("VEXLO_GAMESERVICE_HOME");
        vexlo::ServiceWrapper::GameService = std::make_shared<eng::LocalGameService>(
            service_home && *service_home ? std::string(service_home)
                                          : eng::Application::persistent_data_path() + "-gameservice");
        auto platform = eng::Platform::init(engine);
        eng::PhysicsWorld physics;
        eng::InputSystem input(&engine);  // after the window: it reads the events the window polls
        std::unique_ptr<eng::SdlInput> sdl_input;
        std::unique_ptr<vexlo::GamepadsAfterFirstFrame> gamepads;
        if (!platform->headless()) {
            sdl_input = std::make_unique<eng::SdlInput>(input);
            gamepads = std::make_unique<vexlo::GamepadsAfterFirstFrame>(engine, platform->renderer(), *sdl_input);
        }
        eng::Font::find_file("DejaVu Sans");  // a clear error now rather than blank text later
        engine.scenes().load_scene_now(scene);
        engine.run();
        vexlo::ServiceWrapper::GameService.reset();
        if (vexlo::SaveSystem::AlreadyRunning) {
            std::fprintf(stderr, "vexlo: the game is already running; this copy quits without saving\n");
            return 1;
        }
    } catch (const eng::DataError& e) {
        std::fprintf(stderr, "vexlo: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexlo: %s\n", e.what());
        return 1;
    }
    return 0;
}
