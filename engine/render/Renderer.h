#pragma once
// What every drawn component shares: a sorting layer by name, an order in the
// layer, world bounds for culling, and the became-visible / became-invisible
// reports (sent to every component of the object when the bounds enter or leave
// the main camera's view).
#include <cstdint>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"

namespace eng {

enum class SpriteMaterial { Lit, Unlit };
void to_json(nlohmann::json& j, const SpriteMaterial& m);
void from_json(const nlohmann::json& j, SpriteMaterial& m);

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& o);
    ~Renderer() override;

    std::string sorting_layer = "Default";
    int order_in_layer = 0;

    // World-space bounding box.
    virtual Rect bounds() const = 0;
    bool is_visible() const { return visible_; }

    void on_enable() override;
    void on_disable() override;

    static const std::vector<Renderer*>& all_live() { return live_.items(); }
    // Used by the renderer when the visibility against the camera changes.
    void set_visible_state(bool v) { visible_ = v; }

    enum class Kind : uint8_t { Other, Sprite, Tilemap, Text, Particles };
    Kind kind() const { return kind_; }
    // The sorting layer's place, cached until the layers are redefined.
    int sorting_layer_order() const;

protected:
    Kind kind_ = Kind::Other;

    template <class C>
    static void describe_renderer(Fields<C>& f) {
        f.add("sorting_layer", &Renderer::sorting_layer).add("order_in_layer", &Renderer::order_in_layer);
    }

private:
    static inline LiveSet<Renderer> live_;
    size_t slot_ = LiveSet<Renderer>::npos;
    bool visible_ = false;
    mutable std::string cached_layer_;
    mutable int cached_order_ = 0;
    mutable uint32_t cached_generation_ = 0;
};

}  // namespace eng
