#pragma once
// Marks an object for the minimap: it joins the level's map list, ordered by kind,
// at once or when first seen on screen; a named marker is remembered across runs
// ("AllObjectSavedOnMap") and so joins at once in later runs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace vexlo {

class ShowInMap : public eng::ComponentOf<ShowInMap> {
public:
    static constexpr const char* TypeName = "ShowInMap";
    static void describe(eng::Fields<ShowInMap>& f);

    enum class Type : int32_t { Fruit = 0, Pickup = 1, Chest = 2, Player = 3 };

    bool showAfterBecameVisible = false;
    // Empty: never remembered.
    std::string unique_name;
    Type type = Type::Pickup;
    int32_t size = 32;  // side of the icon's square, UI units
    // Empty: the object's own sprite, taken on the first frame.
    eng::Sprite icon;
    bool added = false;

    // Inserts m before the first entry of an equal or greater kind (so newer markers
    // come before older ones of their kind); dead entries are dropped.
    static void insert_ordered(std::vector<eng::Ref<ShowInMap>>& list, ShowInMap& m);

    void start() override;
    void on_became_visible() override;
    void on_destroy() override;

private:
    void Register();
    void Remember();
};

}  // namespace vexlo
