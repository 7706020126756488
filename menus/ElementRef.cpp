/*
 * Sorts an element at construction into a component handle or a plain record pointer, and get()
 * reads whichever is set.
 */
#include "menus/ElementRef.h"

namespace vexlo {

ElementRef::ElementRef(IChallengeLockableElement* e) {
    if (auto* c = dynamic_cast<eng::Component*>(e)) component_ = c;
    else record_ = e;
}

IChallengeLockableElement* ElementRef::get() const {
    if (record_) return record_;
    return dynamic_cast<IChallengeLockableElement*>(component_.get());
}

}  // namespace vexlo
