#pragma once
// The base of everything a canvas draws: a colour and whether pointer rays stop
// on it. A graphic draws inside its object's RectTransform.
#include "engine/core/Registry.h"

namespace eng::ui {

class RectTransform;
class UiPainter;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycast_target = true;
    // Multiplies the colour when drawn: set by a selectable's colour transition.
    Color tint = Color::white();

    // `alpha` is the combined alpha of the canvas groups above.
    virtual void draw(UiPainter& painter, float alpha) = 0;
    // A point in UI world space inside the graphic (default: inside its rectangle).
    virtual bool hit(Vec2 world);
    RectTransform* rect_transform() const;

protected:
    template <class C>
    static void describe_graphic(Fields<C>& f) {
        f.add("color", &Graphic::color).add("raycast_target", &Graphic::raycast_target);
    }
    // The object's local-to-world mapping, taken once per draw.
    struct Basis {
        Vec2 origin, x, y;
        Vec2 at(Vec2 p) const { return origin + x * p.x + y * p.y; }
    };
    Basis basis() const;
    // A local sub-rectangle's corners in UI world space: bottom-left, bottom-right,
    // top-right, top-left (the painter's order).
    static void corners_of(const Basis& b, const Rect& local, Vec2 out[4]);
};

}  // namespace eng::ui
