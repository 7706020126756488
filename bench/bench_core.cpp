// Core hot paths: copying templates in and out of a scene, and the fixed step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

// Two benchmarks share a small mover component that shifts its object on each fixed step. The
// first copies a five-object template 10,000 times per iteration and destroys the copies again.
// The second fills the scene once, outside the timing, and then times only long frames over it.
// Each builds its own engine, so nothing carries over from one to the other.
class BenchMover : public eng::ComponentOf<BenchMover> {
public:
    static constexpr const char* TypeName = "BenchMover";
    eng::Vec2 velocity{1.0f, 0.5f};
    eng::Ref<eng::GameObject> target;
    void fixed_update() override {
        eng::Transform& t = transform();
        // The factor is the length of one fixed step in seconds: (1.0, 0.5) moves the object by
        // (0.02, 0.01) a step.
        t.set_local_position(t.local_position() + velocity * 0.02f);
    }
};

// Enemy holds Body and Shadow, and Body holds Hitbox and Flash. Each adopt moves ownership to the
// parent, so the raw pointers stay valid only while root lives.
std::unique_ptr<eng::GameObject> five_object_template() {
    auto root = std::make_unique<eng::GameObject>("Enemy");
    root->add_component<BenchMover>();
    eng::GameObject* body = root->transform().adopt(std::make_unique<eng::GameObject>("Body"));
    body->add_component<BenchMover>();
    root->transform().adopt(std::make_unique<eng::GameObject>("Shadow"));
    eng::GameObject* hit = body->transform().adopt(std::make_unique<eng::GameObject>("Hitbox"));
    // This reference runs from the grandchild back to the root, so the template also has a link
    // inside its own tree.
    hit->add_component<BenchMover>()->target = root.get();
    body->transform().adopt(std::make_unique<eng::GameObject>("Flash"));
    return root;
}

void BM_InstantiateDestroy10k(benchmark::State& state) {
    eng::Engine engine;
    eng::GameObject& tmpl = engine.templates().add("Enemy", five_object_template());
    std::vector<eng::GameObject*> made(10000);
    for (auto _ : state) {
        // All 10,000 copies are alive together before the first is destroyed. The pointers left in
        // the vector are overwritten here in the next iteration, never read.
        for (auto& g : made) g = eng::instantiate(tmpl, eng::Vec2{1, 2});
        for (auto* g : made) eng::destroy(g);
        engine.flush_destroyed();
        engine.step_frame(0.0f);
    }
    // One item is a whole copy made and destroyed, so five objects count as one.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InstantiateDestroy10k)->Unit(benchmark::kMillisecond);

void BM_FixedStep10kObjects50Steps(benchmark::State& state) {
    eng::Engine engine;
    // The limit has to exceed the one-second frame below, or the frame would be shortened and run
    // fewer than 50 steps.
    engine.set_maximum_delta_time(10.0f);
    for (int i = 0; i < 10000; ++i) eng::GameObject::create("Mover")->add_component<BenchMover>();
    engine.step_frame(0.0f);  // start hooks
    for (auto _ : state) {
        engine.step_frame(1.0f);  // 50 fixed steps
    }
    state.SetItemsProcessed(state.iterations() * 10000 * 50);
}
BENCHMARK(BM_FixedStep10kObjects50Steps)->Unit(benchmark::kMillisecond);

}  // namespace
