/*
 * Builds an atlas from its JSON description, checking each region as it is read, and then answers
 * lookups by region name. Loading is all or nothing: a bad field throws and the half-built atlas
 * is destroyed. Each region points back at its atlas, which lives on the heap and so keeps its
 * address when the returned pointer is moved.
 */
#include "engine/render/Atlas.h"

#include <atomic>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Templates.h"

namespace eng {

std::unique_ptr<Atlas> Atlas::load(const std::string& name, const std::string& json_path) {
    static std::atomic<int> next_index{0};
    nlohmann::json j = read_json_file(json_path);
    auto fail = [&](const std::string& what) { return DataError(json_path + ": " + what); };
    if (!j.is_object()) throw fail("expected an object");
    auto atlas = std::make_unique<Atlas>();
    atlas->name_ = name;
    // Taken before the fields are checked, so a failed load uses up a number: indices are unique
    // within the process but may have gaps.
    atlas->index_ = next_index++;
    try {
        std::string image = j.value("image", name + ".png");
        // The image path is relative to the folder of the JSON file, not to the working directory.
        atlas->image_path_ = (std::filesystem::path(json_path).parent_path() / image).string();
        float ppu = j.value("pixels_per_unit", 32.0f);
        if (!(ppu > 0)) throw fail("pixels_per_unit: must be positive");
        if (j.contains("size")) {
            auto s = j["size"];
            atlas->width_ = s.at(0).get<int>();
            atlas->height_ = s.at(1).get<int>();
        }
        if (!j.contains("regions") || !j["regions"].is_object()) throw fail("regions: missing or not an object");
        for (auto& [rname, r] : j["regions"].items()) {
            auto d = std::make_unique<SpriteData>();
            d->name = name + "/" + rname;
            d->atlas = atlas.get();
            d->pixels_per_unit = ppu;
            try {
                if (!r.contains("rect")) throw DataError("missing rect");
                d->rect = r["rect"].get<Rect>();
                if (d->rect.w <= 0 || d->rect.h <= 0) throw DataError("rect: empty");
                if (r.contains("pivot")) d->pivot = r["pivot"].get<Vec2>();
                if (r.contains("border")) {
                    auto& b = r["border"];
                    if (!b.is_array() || b.size() != 4) throw DataError("border: needs [left, bottom, right, top]");
                    for (int i = 0; i < 4; ++i) {
                        d->border[i] = b[i].get<float>();
                        if (d->border[i] < 0) throw DataError("border: negative");
                    }
                }
            } catch (const std::exception& e) {
                throw fail("regions." + rname + ": " + e.what());
            }
            atlas->regions_[rname] = std::move(d);
        }
    } catch (const DataError&) {
        // These messages already start with the file path; only other errors, such as a JSON value
        // of the wrong type, get it added below.
        throw;
    } catch (const std::exception& e) {
        throw fail(e.what());
    }
    return atlas;
}

const SpriteData* Atlas::region(const std::string& r) const {
    auto it = regions_.find(r);
    return it == regions_.end() ? nullptr : it->second.get();
}

}  // namespace eng
