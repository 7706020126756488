#pragma once
// An enemy's features over its life: set up at start (hit points by the hero's level,
// camera allowances, shared hit points, the per-step ones) and run each step (trails,
// turning with the heading, spinning). The death features run in EnemyDeath.
namespace vexlo {

class EnemyLogic;

class EnemyFeatures {
public:
    static void start_features(EnemyLogic& e);
    static void update_features(EnemyLogic& e);
};

}  // namespace vexlo
