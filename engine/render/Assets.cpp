/*
 * Finds sprites by splitting their name into atlas and region, loading the atlas on first request
 * and keeping it for the life of the process. Both sprite lookups go through atlas(), which owns
 * the cache; entries are never erased, so the references and pointers handed out stay valid.
 */
#include "engine/render/Assets.h"

#include <filesystem>

#include "engine/core/ContentPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace eng {

Assets& Assets::get() {
    static Assets a;
    return a;
}

void Assets::set_folder(const std::string& dir) {
    // Sprites already handed out keep pointing at their atlases: only ever add.
    folder_ = dir;
}

std::string Assets::folder() const {
    // An explicit folder wins, then the running engine's setting, then a search. It is worked out
    // on each call, but atlases already loaded are not read again when it changes.
    if (!folder_.empty()) return folder_;
    if (Engine* e = Engine::current()) return e->config().assets_dir;
    return ContentPaths::find().assets_dir;
}

bool Assets::has_atlas(const std::string& name) {
    if (atlases_.count(name)) return true;
    return std::filesystem::exists(folder() + "/" + name + ".json");
}

const Atlas& Assets::atlas(const std::string& name) {
    auto it = atlases_.find(name);
    if (it != atlases_.end()) return *it->second;
    if (name.empty() || name.find("..") != std::string::npos || name.find('\\') != std::string::npos)
        throw DataError("bad atlas name '" + name + "'");
    std::string path = folder() + "/" + name + ".json";
    if (!std::filesystem::exists(path)) throw DataError("unknown atlas '" + name + "' (no " + path + ")");
    // A load that throws leaves the cache untouched, so the next request tries the file again.
    auto a = Atlas::load(name, path);
    const Atlas& ref = *a;
    atlases_[name] = std::move(a);
    return ref;
}

const SpriteData* Assets::try_sprite(const std::string& name) {
    // The last slash splits the name, so "ui/icons/coin" means region "coin" of atlas "ui/icons".
    size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) return nullptr;
    std::string an = name.substr(0, slash);
    // A missing atlas gives nullptr, but one whose file exists and is broken still throws from
    // atlas().
    if (!atlases_.count(an) && !has_atlas(an)) return nullptr;
    return atlas(an).region(name.substr(slash + 1));
}

const SpriteData& Assets::sprite(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size())
        throw DataError("unknown sprite '" + name + "' (sprites are named \"atlas/region\")");
    std::string an = name.substr(0, slash);
    const Atlas* a = nullptr;
    try {
        a = &atlas(an);
    } catch (const DataError& e) {
        throw DataError("unknown sprite '" + name + "': " + e.what());
    }
    const SpriteData* d = a->region(name.substr(slash + 1));
    if (!d) throw DataError("unknown sprite '" + name + "' (atlas '" + an + "' has no region '" + name.substr(slash + 1) + "')");
    return *d;
}

}  // namespace eng
