#pragma once
// Hooks of the input layer called by the game controller; they do nothing yet.
#include <cstdint>

namespace vexlo {

enum class InputSource : int32_t { Keyboard = 0, Mouse = 1, Gamepad = 2 };

class MyInputManager {
public:
    static inline InputSource LastInputSource = InputSource::Gamepad;
    // Called during the initialisation after the data download.
    static void Init();
    // Called each fixed step.
    static void Step();
};

}  // namespace vexlo
