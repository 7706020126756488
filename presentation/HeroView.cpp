#include "presentation/HeroView.h"

#include "control/GameLogic.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

namespace {
// The hero's trail follows its flag at once.
const auto kTrail = PerformanceOptions::Changed.subscribe([](PerformanceOptions::Live flag) {
    if (flag != PerformanceOptions::Live::PlayerTrail) return;
    eng::GameObject* hero = GameLogic::run.Player.get();
    if (HeroView* p = hero ? hero->get_component<HeroView>() : nullptr) p->view_refresh_trail();
});
}  // namespace

}  // namespace vexlo
