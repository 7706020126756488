#pragma once
// Loads scenes by name.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace eng {
struct SceneLoad;
}

namespace vexlo {

class AsyncManager : public eng::ComponentOf<AsyncManager> {
public:
    static constexpr const char* TypeName = "AsyncManager";
    static void describe(eng::Fields<AsyncManager>& f);

    static inline eng::Ref<AsyncManager> Instance;

    eng::Ref<eng::GameObject> mainMenu;
    eng::Ref<eng::GameObject> loadingScreen;
    float slider = 0.0f;  // load progress shown by the loading display

    // Replaces the current scene by the named one (a plain load; callers set ChangingScene first).
    void LoadSceneAsyncWithLoadingScreen(const std::string& scene_name);
    // Loads in the background, updating slider once per frame.
    void LoadLevelCoroutine(const std::string& scene_name);

    void awake() override;
    void on_destroy() override;

private:
    uint64_t load_failed_token_ = 0;
};

}  // namespace vexlo
