#pragma once
// A sprite animation as the scripted actions and the level see it: named clips on the
// object's sprite renderer. The animator implements it as its one component base (a
// single chain of bases keeps the component searches' casts cheap), so the rules need
// nothing of the presentation.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace vexlo {

class AnimationView : public eng::Component {
public:
    // Plays a named clip; false when the animator has none or is not set up.
    virtual bool view_play(const std::string& key, bool loop, std::function<void()> finished) = 0;
    // Binds the object's sprite renderer to an animator not yet set up.
    virtual void view_bind_renderer() = 0;
    // Removes the animator: the object keeps the sprite it shows.
    virtual void view_remove() = 0;
};

}  // namespace vexlo
