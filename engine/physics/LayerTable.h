#pragma once
// The object layers and how they meet, read from the design data file
// "physics/layers.json". Each layer's number is written in the file, so it never
// depends on the order other files load:
//
//   {"layers": {"Default": 0, "Player": 8, "Enemy": 9, "Projectile": 10},
//    "apart": [["Projectile", "Projectile"]],  // pairs that never touch (all others do)
//    "crowds": ["Enemy"],                      // members part by the crowd pass, not by contacts
//    "quiet": []}                              // pairs that touch but send no reports
//
// A name the file does not list is a DataError naming the file and the field.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

class LayerTable {
public:
    static constexpr int kCount = 32;

    // The table of the current data folder, read on first use. A missing or broken
    // file is logged and leaves only "Default", touching itself.
    static const LayerTable& get();
    // Throws DataError naming `file` and the field.
    static LayerTable from_json(const nlohmann::json& j, const std::string& file);

    // The layer's number; throws DataError for a name the table does not list.
    int number(std::string_view name) const;
    // The layer's name; empty for a number with none.
    const std::string& name(int layer) const;
    // The layers that touch `layer`, the crowd layers, and those `layer` meets quietly.
    uint32_t touches(int layer) const { return valid(layer) ? touches_[layer] : 0u; }
    uint32_t crowds() const { return crowds_; }
    uint32_t quiet(int layer) const { return valid(layer) ? quiet_[layer] : 0u; }
    const std::string& file() const { return file_; }

private:
    LayerTable();
    static bool valid(int l) { return l >= 0 && l < kCount; }
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> touches_{};
    std::array<uint32_t, kCount> quiet_{};
    uint32_t crowds_ = 0;
    std::string file_;
};

}  // namespace eng
