#pragma once
// The in-run input block: any object may hold it (a message on show, say). While
// at least one holder is left the UI input is blocked, and the scene's first event
// system is switched off; it is switched on again when the last holder lets go.
// Process-wide, like the screen stack.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng::ui {
class EventSystem;
}

namespace vexlo {

class GUIInputBlock {
public:
    static void block(const eng::GameObject& message_showing);
    static void unblock(const eng::GameObject& message_showing);
    static bool IsBlocked() { return blocked_; }

private:
    static void changed();
    static eng::ui::EventSystem* first_event_system();
    static inline std::vector<eng::ObjectId> blocks_;
    static inline bool blocked_ = false;
    static inline eng::Ref<eng::ui::EventSystem> disabled_;
};

}  // namespace vexlo
