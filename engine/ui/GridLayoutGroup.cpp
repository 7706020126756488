/*
 * Turns a child count into columns and rows and pins each child to its cell by insets from the
 * parent's left and top edges. grid_shape is the step shared by preferred_size and arrange, so the
 * reported size and the placed cells agree for the same count and width. The base's
 * layout_children decides when arrange runs, by comparing signature results.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(GridLayoutGroup);

VEXLO_UI_ENUM_JSON(GridConstraint, "grid constraint",
                   {{GridConstraint::Flexible, "Flexible"},
                    {GridConstraint::FixedColumnCount, "FixedColumnCount"},
                    {GridConstraint::FixedRowCount, "FixedRowCount"}})

void GridLayoutGroup::describe(Fields<GridLayoutGroup>& f) {
    describe_group(f);
    f.add("cell_size", &GridLayoutGroup::cell_size)
        .add("spacing", &GridLayoutGroup::spacing)
        .add("constraint", &GridLayoutGroup::constraint)
        .add("constraint_count", &GridLayoutGroup::constraint_count);
}

// Adds the grid's own settings to the base hash. A new field that affects placement has to be
// mixed in here too, or changing it alone would not trigger a new layout.
uint64_t GridLayoutGroup::signature(const std::vector<RectTransform*>& kids) {
    uint64_t h = LayoutGroup::signature(kids);
    h = mix(mix(mix(mix(h, cell_size.x), cell_size.y), spacing.x), spacing.y);
    return mix(mix(h, static_cast<uint64_t>(constraint)), static_cast<uint64_t>(constraint_count));
}

void GridLayoutGroup::grid_shape(int count, int& columns, int& rows) {
    const int fixed = std::max(1, constraint_count);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
    } else if (constraint == GridConstraint::FixedRowCount) {
        // Rounds up so that the rows never exceed the fixed count: 7 children in 3 rows give (7 +
        // 2) / 3 = 3 columns.
        columns = std::max(1, (count + fixed - 1) / fixed);
    } else {
        RectTransform* own = game_object().get_component<RectTransform>();
        const float width = own ? own->rect().w - padding[0] - padding[1] : 0;
        const float step = cell_size.x + spacing.x;
        // Adding one spacing to the width makes up for the last cell having none after it: width
        // 320, cells of 100 and spacing 10 give 330 / 110 = 3. The small addend keeps an exact fit
        // from rounding down to one column fewer.
        columns = step > 0 ? static_cast<int>(std::floor((width + spacing.x) / step + 1e-4f)) : 1;
        columns = std::max(1, columns);
    }
    // Unused columns are dropped, so the alignment works on the cells really filled.
    if (count > 0) columns = std::min(columns, count);
    rows = count > 0 ? (count + columns - 1) / columns : 0;
}

Vec2 GridLayoutGroup::preferred_size() {
    int cols = 0, rows = 0;
    grid_shape(static_cast<int>(children().size()), cols, rows);
    const float w = cols * cell_size.x + std::max(0, cols - 1) * spacing.x;
    const float h = rows * cell_size.y + std::max(0, rows - 1) * spacing.y;
    return {w + padding[0] + padding[1], h + padding[2] + padding[3]};
}

void GridLayoutGroup::arrange(const std::vector<RectTransform*>& kids, const Rect& inner) {
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols = 0, rows = 0;
    grid_shape(n, cols, rows);
    const float block_w = cols * cell_size.x + (cols - 1) * spacing.x;
    const float block_h = rows * cell_size.y + (rows - 1) * spacing.y;
    // Insets count from the parent's outer edge, so the padding is added back. With inner width
    // 380, left padding 10 and a centred block of 320, x0 is 10 + 60 * 0.5 = 40.
    const float x0 = padding[0] + (inner.w - block_w) * align_x();
    const float y0 = padding[2] + (inner.h - block_h) * (1.0f - align_y());
    for (int i = 0; i < n; ++i) {
        const int c = i % cols, r = i / cols;
        kids[i]->set_inset_and_size_from_parent_edge(RectTransform::Edge::Left, x0 + c * (cell_size.x + spacing.x),
                                                     cell_size.x);
        kids[i]->set_inset_and_size_from_parent_edge(RectTransform::Edge::Top, y0 + r * (cell_size.y + spacing.y),
                                                     cell_size.y);
    }
}

}  // namespace eng::ui
