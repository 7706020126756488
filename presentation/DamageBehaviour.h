#pragma once
// A floating damage number drawn from digit sprites: the first digit is the number's
// first child, further digits come from the object pool and stay below the number
// while it needs them. It grows to a size that depends on its value, rises on a small
// grid and removes itself after its duration; an ended number waits in the object pool
// for the next one, its digit objects with it.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace eng {
class SpriteRenderer;
}

namespace vexlo {

class DamageBehaviour : public eng::ComponentOf<DamageBehaviour> {
public:
    static constexpr const char* TypeName = "DamageBehaviour";
    static void describe(eng::Fields<DamageBehaviour>& f);

    // The template the numbers are made from.
    static constexpr const char* TemplateName = "damagePopup";

    float upSpeed = 0.6f;
    int base_spacing = 18;
    int editorNumber = -1;
    float scale = 1.3f;
    float y_offset = 0.5f;
    float duration = 0.4f;
    float startTime = 0.0f;
    float startingY = 0.0f;
    bool enlarge = true;
    std::vector<eng::Sprite> digits0to9;
    eng::Ref<eng::GameObject> basicGo;
    float defaultSubScale = 0.32f;
    static constexpr float speedModifier = 3.0f;
    eng::Color color = eng::Color::white();
    std::vector<eng::Ref<eng::SpriteRenderer>> digitSpriteRenderers;
    float quantization = 0.025f;

    // Every live number.
    static inline std::set<DamageBehaviour*, eng::ById> alldamages;

    int number() const { return _number; }
    void setColor(eng::Color c);
    void setNumber(int n);
    void setPosition(eng::Vec2 position);
    void UpdateSlow();
    // One step of every live number (numbers may remove themselves meanwhile).
    static void UpdateAll();
    void decide_scale() { scale = ScaleFor(static_cast<float>(_number)); }
    static float ScaleFor(float value);
    float snap(float x) const;

    // Shows a number at a position when damage numbers are on; the number made, or nullptr.
    static DamageBehaviour* Show(eng::Vec2 position, int value, eng::Color c, float duration = 0.4f);

    void awake() override;
    void start() override;
    void on_destroy() override;

private:
    void activate();
    void finish();
    // Gives the digit objects from index `from` on back to the pool.
    void release_digits(size_t from, bool detach);
    static float game_time();
    int _number = -1;
    bool activated_ = false;
    bool ended_ = false;                 // waiting in the pool for the next Show
    eng::Ref<eng::GameObject> template_;  // the template it was made from
};

}  // namespace vexlo
