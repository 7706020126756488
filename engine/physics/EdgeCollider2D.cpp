#include "engine/physics/EdgeCollider2D.h"

namespace eng {

void EdgeCollider2D::describe(Fields<EdgeCollider2D>& f) { f.add("points", &EdgeCollider2D::points); }
VEXLO_REGISTER_COMPONENT(EdgeCollider2D);

}  // namespace eng
