#pragma once
// Children in a grid of equal cells, filled row by row from the upper left:
// cell_size each, `spacing` apart. The column count is constraint_count with
// FixedColumnCount, follows from the row count with FixedRowCount, and otherwise
// is as many cells as fit the width. The block of cells is placed by the child
// alignment.
#include "engine/ui/LayoutGroup.h"

namespace eng::ui {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
void to_json(nlohmann::json& j, const GridConstraint& c);
void from_json(const nlohmann::json& j, GridConstraint& c);

class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
public:
    static constexpr const char* TypeName = "GridLayoutGroup";
    static void describe(Fields<GridLayoutGroup>& f);

    Vec2 cell_size{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraint_count = 2;

    Vec2 preferred_size() override;
    // Columns and rows for a child count at the current width.
    void grid_shape(int count, int& columns, int& rows);

protected:
    void arrange(const std::vector<RectTransform*>& children, const Rect& inner) override;
    uint64_t signature(const std::vector<RectTransform*>& children) override;
};

}  // namespace eng::ui
