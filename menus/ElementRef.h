#pragma once
// A reference to an element shown in a menu grid: a component of a template (a hero,
// a level, a weapon) held by handle, so that it reads nullptr once destroyed, or a
// record that lives for the process (a class, an upgrade) held as it is.
#include "control/IChallengeLockableElement.h"
#include "engine/core/Component.h"

namespace vexlo {

class ElementRef {
public:
    ElementRef() = default;
    ElementRef(IChallengeLockableElement* e);  // NOLINT(google-explicit-constructor): elements convert
    IChallengeLockableElement* get() const;
    eng::Component* component() const { return component_.get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    eng::Ref<eng::Component> component_;
    IChallengeLockableElement* record_ = nullptr;
};

}  // namespace vexlo
