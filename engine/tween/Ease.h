#pragma once
// Easing curves: progress 0..1 in, eased progress out.
namespace eng {

enum class Ease { Linear, InExpo, OutExpo, InOutExpo, OutBounce, InCirc, OutCirc, InOutCirc };

float ease(Ease e, float t);

}  // namespace eng
