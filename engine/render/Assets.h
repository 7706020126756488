#pragma once
// The asset store: atlases and their sprites by name, read on first use from the
// assets folder (<assets>/<atlas>.json). Descriptions only; the drawing back end
// loads pixels for the atlases it draws.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Atlas.h"
#include "engine/render/Sprite.h"

namespace eng {

class Assets {
public:
    static Assets& get();

    // "atlas/region"; throws DataError naming the sprite when unknown.
    const SpriteData& sprite(const std::string& name);
    const SpriteData* try_sprite(const std::string& name);
    // Throws DataError when the atlas file is missing or broken.
    const Atlas& atlas(const std::string& name);
    bool has_atlas(const std::string& name);

    // The folder read from; default: the running engine's assets path.
    void set_folder(const std::string& dir);
    std::string folder() const;

private:
    std::map<std::string, std::unique_ptr<Atlas>> atlases_;
    std::string folder_;
};

}  // namespace eng
