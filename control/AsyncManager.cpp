/*
 * Starts scene loads, either plain or in the background with progress, and puts a notice on screen
 * when one fails. The component publishes itself as Instance and listens for failures from awake
 * until on_destroy.
 */
#include "control/AsyncManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "foundations/NotificationManager.h"

namespace vexlo {

void AsyncManager::describe(eng::Fields<AsyncManager>& f) {
    f.add("mainMenu", &AsyncManager::mainMenu).add("loadingScreen", &AsyncManager::loadingScreen);
}

void AsyncManager::awake() {
    Instance = this;
    // A broken scene keeps the player where they are: say so on screen, not only in the log.
    load_failed_token_ = eng::Engine::get().scenes().scene_load_failed.subscribe(
        [](const std::string& scene, const std::string& error) {
            NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error,
                                                  "The scene \"" + scene + "\" could not be loaded", 0.0f, error);
        });
}

void AsyncManager::on_destroy() {
    // Another manager may have replaced Instance since awake, and its entry must stay.
    if (Instance == this) Instance = nullptr;
    if (eng::Engine* e = eng::Engine::current()) e->scenes().scene_load_failed.unsubscribe(load_failed_token_);
}

void AsyncManager::LoadSceneAsyncWithLoadingScreen(const std::string& scene_name) {
    eng::Engine::get().scenes().load_scene(scene_name);
}

namespace {
// The name is taken by value because the routine outlives the call that started it.
eng::Routine load_level(AsyncManager* self_raw, std::string scene_name) {
    // The component may be gone after a wait, so it is looked up through the reference each frame.
    eng::Ref<AsyncManager> self(self_raw);
    auto op = eng::Engine::get().scenes().load_scene_async(scene_name);
    while (!op->done && !op->failed) {
        // Progress 0.45 shows as 0.5, and 0.9 or more as a full bar.
        if (auto* m = self.get()) m->slider = std::clamp(op->progress / 0.9f, 0.0f, 1.0f);
        co_await eng::NextFrame{};
    }
}
}  // namespace

void AsyncManager::LoadLevelCoroutine(const std::string& scene_name) { start_routine(load_level(this, scene_name)); }

VEXLO_REGISTER_COMPONENT(AsyncManager);

}  // namespace vexlo
