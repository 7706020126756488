#pragma once
// An element shown in a selection grid (heroes, levels, weapons, upgrades).
#include <string>

#include "engine/render/Sprite.h"

namespace vexlo {

class IBaseElement {
public:
    virtual ~IBaseElement() = default;
    virtual int ElementID() const = 0;
    virtual std::string ElementName() const = 0;
    virtual std::string ElementDescription() const = 0;
    virtual eng::Sprite ElementIcon() const = 0;
    virtual bool DebugOnly() const = 0;
    virtual bool ComingSoon() const = 0;
};

}  // namespace vexlo
