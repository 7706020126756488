// From a program's start to the title's first frame on screen, beside its anchor: a
// bare SDL window showing one image. Each start is a fresh process (this program run
// again with --first-frame, so that nothing is warm but the system's file cache): the
// game's case does what the game does at start (the engine, the video system, the sound
// device and the music files opened, their decoding held until the title is shown, the
// game service's local stand-in, the window, physics, input with its gamepads started
// after the first frame, the title scene loaded) and runs frames until the renderer has
// presented one; the anchor opens a window of the same size, loads the title's UI
// sheet, draws it once and presents. Either tells the time of its present through a
// pipe and quits; the time runs from the start of the process to that present (the
// process's end, which no player waits for, is left out). The two kinds of start
// alternate in one benchmark. In a window (under Xvfb when there is no display; skipped
// when none opens), with the player's files in a fresh temporary folder. Counters give
// the median, mean and 99th percentile of each; the end of the run sets the two side by
// side.
#include "bench/FirstFrame.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GamepadsAfterFirstFrame.h"
#include "bench/Stats.h"
#include "bench/TempFolder.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonPreload.h"
#include "engine/core/Scene.h"
#include "engine/gameservice/LocalGameService.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Assets.h"
#include "engine/render/Atlas.h"
#include "engine/render/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/Font.h"
#include "services/ServiceWrapper.h"

extern char** environ;

namespace bench {

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kShownFd = 3;  // the child's end of the pipe that hears of its present

// Tells the parent the steady clock's time of the first present (when it asks).
void report_shown() {
    if (!std::getenv("VEXLO_FIRST_FRAME_PIPE")) return;
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count();
    if (write(kShownFd, &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns)) std::perror("first frame: pipe");
}

int title_child() {
    eng::EngineConfig config;
    config.headless = false;
    eng::Engine engine(config);
    eng::Platform::start_video(engine);
    eng::JsonPreload::start_scene("TitleScreen");
    eng::AudioSystem::install(engine, eng::AudioOutput::Auto);
    eng::AudioClips::get().read_ahead();
    eng::AudioClips::get().hold_decoding(2);
    // The game service's local stand-in, in the start's own folder.
    const char* service_home = std::getenv("VEXLO_GAMESERVICE_HOME");
    vexlo::ServiceWrapper::GameService = std::make_shared<eng::LocalGameService>(
        service_home && *service_home ? std::string(service_home)
                                      : eng::Application::persistent_data_path() + "-gameservice");
    auto platform = eng::Platform::init(engine);
    eng::PhysicsWorld physics;
    eng::InputSystem input(&engine);
    eng::SdlInput sdl_input(input);
    const vexlo::GamepadsAfterFirstFrame gamepads(engine, platform->renderer(), sdl_input);  // after the first frame
    eng::Font::find_file("DejaVu Sans");
    engine.scenes().load_scene_now("TitleScreen");
    while (platform->renderer().frames_drawn() == 0 && !engine.quit_requested()) engine.step_frame(1.0f / 60.0f);
    platform->renderer().backend().finish();  // on screen, not only handed to the drawing thread
    if (platform->renderer().frames_drawn() > 0) report_shown();
    std::fflush(nullptr);
    std::_Exit(platform->renderer().frames_drawn() > 0 ? 0 : 1);
}

int bare_child() {
    std::string image;
    {
        eng::Engine engine;  // for the asset store's folder
        image = eng::Assets::get().atlas("ui").image_path();
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !r) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        r = SDL_CreateRenderer(window, -1, 0);
    }
    if (!r) return 1;
    SDL_Surface* surface = IMG_Load(image.c_str());
    SDL_Texture* t = surface ? SDL_CreateTextureFromSurface(r, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (t) SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    if (t) report_shown();
    std::_Exit(t ? 0 : 1);
}

// Runs this program again as `which`'s first frame and times it to its present; false
// when it failed.
bool time_start(const char* which, const std::string& home, double& ms) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VEXLO_DATA_HOME=", 16) != 0 && std::strncmp(*e, "VEXLO_GAMESERVICE_HOME=", 23) != 0)
            env_strings.emplace_back(*e);
    env_strings.push_back("VEXLO_DATA_HOME=" + home);
    env_strings.push_back("VEXLO_GAMESERVICE_HOME=" + home + "/gameservice");
    env_strings.push_back("VEXLO_FIRST_FRAME_PIPE=1");
    std::vector<char*> env;
    for (std::string& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::string self = "/proc/self/exe", flag = "--first-frame", what = which;
    char* argv[] = {self.data(), flag.data(), what.data(), nullptr};
    int shown[2];
    if (pipe2(shown, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, shown[1], kShownFd);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(shown[1]);
    int64_t shown_ns = 0;
    const bool heard = rc == 0 && read(shown[0], &shown_ns, sizeof shown_ns) == static_cast<ssize_t>(sizeof shown_ns);
    close(shown[0]);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    ms = static_cast<double>(shown_ns - std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count()) /
         1e6;
    return heard && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The starts alternate, bare window then title, so that both meet the same load
// through the run; each iteration is one pair, timed by its title start.
void BM_TitleFirstFrame(benchmark::State& state) {
    if (eng::Platform::headless_forced() || !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    std::vector<double> bare_ms, title_ms;
    for (auto _ : state) {
        double t[2] = {0, 0};
        const char* which[2] = {"bare", "title"};
        for (int i = 0; i < 2; ++i) {
            const TempFolder home("first-frame");
            if (!time_start(which[i], home.path().string(), t[i])) {
                state.SkipWithError(i == 0 ? "the bare window's start failed (no window?)" : "the title's start failed");
                return;
            }
        }
        state.SetIterationTime(t[1] / 1000.0);
        bare_ms.push_back(t[0]);
        title_ms.push_back(t[1]);
    }
    Figures f(state, "BM_TitleFirstFrame/0");
    f.add("first_frame_ms", summarize(title_ms));
    f.add("bare_first_frame_ms", summarize(bare_ms));
}

constexpr int kPairs = 40;  // about half a minute idle, a minute under a heavy load
BENCHMARK(BM_TitleFirstFrame)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int first_frame_child(const std::string& which) {
    try {
        if (which == "title") return title_child();
        if (which == "bare") return bare_child();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "first frame: %s\n", e.what());
    }
    return 1;
}

}  // namespace bench
