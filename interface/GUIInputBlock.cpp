/*
 * Keeps a list of holder ids and turns UI input off while it has an entry: both entry points edit
 * the list, then call changed, which acts just when the list turns from empty to filled or back.
 */
#include "interface/GUIInputBlock.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace vexlo {

void GUIInputBlock::block(const eng::GameObject& message_showing) {
    // An id is listed once, so a single unblock frees a holder that blocked twice.
    if (std::find(blocks_.begin(), blocks_.end(), message_showing.id()) == blocks_.end())
        blocks_.push_back(message_showing.id());
    changed();
}

void GUIInputBlock::unblock(const eng::GameObject& message_showing) {
    std::erase(blocks_, message_showing.id());
    changed();
}

eng::ui::EventSystem* GUIInputBlock::first_event_system() {
    eng::Engine* e = eng::Engine::current();
    return e ? e->scenes().active_scene().find_object_of_type<eng::ui::EventSystem>(true) : nullptr;
}

void GUIInputBlock::changed() {
    const bool now = !blocks_.empty();
    if (now == blocked_) return;
    blocked_ = now;
    if (now) {
        disabled_ = first_event_system();
        if (eng::ui::EventSystem* es = disabled_.get()) es->set_enabled(false);
    } else {
        // The one switched off, or the scene's first when that one is gone.
        eng::ui::EventSystem* es = disabled_.get();
        if (!es) es = first_event_system();
        // Forgotten here because the next block looks up the first system afresh.
        disabled_ = nullptr;
        if (es) es->set_enabled(true);
    }
}

}  // namespace vexlo
