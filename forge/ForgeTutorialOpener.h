#pragma once
// A forge screen that opens the tutorial over itself (the weapon list, an editor).
namespace vexlo {

class ForgeTutorialOpener {
public:
    virtual ~ForgeTutorialOpener() = default;
    // The tutorial closed: its help button ignores input until the screen's next frame.
    virtual void SetIgnoreNextInput() = 0;
};

}  // namespace vexlo
