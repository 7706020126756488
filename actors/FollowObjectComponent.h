#pragma once
// Turns a second hero into a bot that walks after the first one, a little behind it,
// and keeps its own hit points between two shares of its maximum.
#include <deque>

#include "engine/core/Registry.h"

namespace vexlo {

class PlayerLogic;
class PlayerMovement;

class FollowObjectComponent : public eng::ComponentOf<FollowObjectComponent> {
public:
    static constexpr const char* TypeName = "FollowObjectComponent";
    static void describe(eng::Fields<FollowObjectComponent>& f);

    eng::Ref<PlayerLogic> targetPlayer;
    float positionTolerance = 2.5f;
    float PREDICTION_TIME_SECONDS = 0.75f;
    int DELAY_FRAMES_MIN = 30;
    int DELAY_FRAMES_MAX = 60;
    int MAX_HP_PERCENT = 75;
    int MIN_HP_PERCENT = 15;

    int DELAY_FRAMES = 30;
    eng::Vec2 target_offset{};
    std::deque<eng::Vec2> targetPositions;

    // The direction the bot walks for a point `e` away, by distance bands.
    static eng::Vec2 DirectionTowards(eng::Vec2 e, float positionTolerance);

    void start() override;
    void fixed_update() override;

private:
    eng::Ref<PlayerMovement> movement_;
    eng::Ref<PlayerLogic> logic_;
};

}  // namespace vexlo
