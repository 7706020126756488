/*
 * Resolves a reference and destroys what it points to, or does nothing when it resolves to null.
 */
#include "foundations/NetworkLogic.h"

namespace vexlo {

void NetworkLogic::MyDestroy(eng::Ref<eng::GameObject> target) {
    eng::GameObject* go = target.get();
    if (!go) return;
    eng::destroy(go);
}

void NetworkLogic::MyDestroy(eng::Ref<eng::GameObject> target, float delay) {
    eng::GameObject* go = target.get();
    if (!go) return;
    eng::destroy(go, delay);
}

void NetworkLogic::MyDestroy(eng::Ref<eng::Component> target) {
    eng::Component* c = target.get();
    // A component already awaiting destruction is skipped, so a repeated call does not request it
    // twice.
    if (!c || c->destroyed_pending()) return;
    eng::destroy(c);
}

}  // namespace vexlo
