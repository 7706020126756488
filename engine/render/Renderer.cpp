/*
 * Keeps each enabled renderer in one shared live list and caches where its sorting layer stands. A
 * copy takes the layer, order and kind, but starts outside the list and not visible.
 */
#include "engine/render/Renderer.h"

#include <nlohmann/json.hpp>

#include "engine/render/SortingLayers.h"

namespace eng {

void to_json(nlohmann::json& j, const SpriteMaterial& m) { j = m == SpriteMaterial::Lit ? "Lit" : "Unlit"; }

void from_json(const nlohmann::json& j, SpriteMaterial& m) {
    std::string s = j.get<std::string>();
    // The match is exact, so "lit" throws DataError.
    if (s == "Lit") m = SpriteMaterial::Lit;
    else if (s == "Unlit") m = SpriteMaterial::Unlit;
    else throw DataError("unknown material '" + s + "' (Lit or Unlit)");
}

Renderer::Renderer(const Renderer& o)
    : Component(o), sorting_layer(o.sorting_layer), order_in_layer(o.order_in_layer), kind_(o.kind_) {}

int Renderer::sorting_layer_order() const {
    uint32_t gen = SortingLayers::generation();
    // The name is compared too, since the public sorting_layer can change without a new
    // generation.
    if (cached_generation_ != gen || cached_layer_ != sorting_layer) {
        cached_order_ = SortingLayers::order_of(sorting_layer);
        cached_layer_ = sorting_layer;
        cached_generation_ = gen;
    }
    return cached_order_;
}

Renderer::~Renderer() { live_.remove(slot_); }

void Renderer::on_enable() { live_.add(this, slot_); }

void Renderer::on_disable() {
    live_.remove(slot_);
    visible_ = false;
}

}  // namespace eng
