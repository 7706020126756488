#pragma once
// The interface's cursor and confirm sounds, asked for by widgets that stand below
// the sound manager; the sound manager plays them while it lives. The argument is
// the delay before the sound, in milliseconds.
#include "engine/core/Event.h"

namespace vexlo {

struct InterfaceSounds {
    static inline eng::Event<int> Cursor;
    static inline eng::Event<int> Ok;
};

}  // namespace vexlo
