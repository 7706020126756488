#pragma once
// The base of widgets that set themselves up once, whichever comes first: their
// first frame, an activation, or a caller that needs them ready.
#include "engine/core/Component.h"

namespace vexlo {

class BaseUIElement : public eng::Component {
public:
    bool Initialized = false;

    void InitializeOnce() {
        if (Initialized) return;
        Initialize();
        Initialized = true;
    }
    virtual void Initialize() = 0;

    void start() override { InitializeOnce(); }
    void on_enable() override { InitializeOnce(); }
};

}  // namespace vexlo
