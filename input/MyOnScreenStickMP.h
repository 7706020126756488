#pragma once
// Up to four touch sticks on one screen, one per corner, for players sharing a device.
// A touch continues the gesture last seen within `continuedGestureTolerance` of it, or
// else goes to the stick of its screen quadrant. Each stick's value (the knob offset over
// the radius) goes to `controllers`, which nothing reads yet. The sticks are the
// component's children (the bases), each with its knob as first child; fewer than four
// bases is logged once and the events are ignored.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiEventHandler.h"
#include "input/StickPointerActions.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vexlo {

class MyOnScreenStickMP : public eng::ComponentOf<MyOnScreenStickMP>, public eng::ui::UiEventHandler {
public:
    static constexpr const char* TypeName = "MyOnScreenStickMP";
    static void describe(eng::Fields<MyOnScreenStickMP>& f);

    enum class Behaviour : int32_t { PositionWithStaticOrigin = 0, PositionWithDynamicOrigin = 1 };
    static constexpr int MaxSticks = 4;
    static constexpr float NoGesture = -std::numeric_limits<float>::infinity();

    int32_t numberOfLocalPlayers = 4;
    std::vector<eng::Ref<eng::GameObject>> StickBases;
    std::vector<eng::Ref<eng::GameObject>> Sticks;
    std::array<int32_t, 4> playerIndexAssignedToCorners = {0, 1, 2, 3};
    std::array<eng::Vec2, 4> gesturePositions = {{{NoGesture, NoGesture}, {NoGesture, NoGesture},
                                                   {NoGesture, NoGesture}, {NoGesture, NoGesture}}};
    float continuedGestureTolerance = 64.0f;
    std::array<float, 4> timerRecreateAnalog = {-1.0f, -1.0f, -1.0f, -1.0f};
    static inline std::array<eng::Vec2, 4> controllers{};
    std::string m_ControlPath;
    Behaviour m_Behaviour = Behaviour::PositionWithStaticOrigin;
    bool m_UseIsolatedInputActions = false;
    std::array<eng::Vec2, 4> m_StartPos{};
    std::array<eng::Vec2, 4> m_PointerDownPos{};
    std::vector<eng::Ref<eng::GameObject>> ObjectsToMask;
    float timeBeforeAnalogReappears = 1.0f;

    MyOnScreenStickMP();
    MyOnScreenStickMP(const MyOnScreenStickMP& o);
    ~MyOnScreenStickMP() override;

    static float movementRange();
    Behaviour behaviour() const { return m_Behaviour; }

    // Points are UI world points (screen pixels, y up). Each returns the stick it drove,
    // -1 when the event was ignored.
    int Press(eng::Vec2 point);
    int Move(eng::Vec2 point);
    int Release(eng::Vec2 point);
    // The stick for a point: the one gesture within the tolerance, else the quadrant's.
    int findIndex(eng::Vec2 point, eng::Vec2& local) const;

    bool handles(eng::ui::UiEvent e) const override;
    void on_pointer_down(eng::ui::PointerEventData& d) override;
    void on_drag(eng::ui::PointerEventData& d) override;
    void on_pointer_up(eng::ui::PointerEventData& d) override;

    void start() override;
    void update() override;
    void on_destroy() override;

private:
    bool ready() const;
    bool masked(eng::Vec2 point) const;
    void set_up_isolated();
    void release_isolated();
    // Isolated mode: presses, moves and lifts of each pointer device since last time.
    void poll_pointers();
    void release_pointers();

    bool started_ = false;
    mutable bool reported_too_few_ = false;
    StickPointerActions pointer_;
    // Isolated mode: the pointer devices holding a stick, and where each was last.
    struct Pointer {
        uint32_t device;
        eng::Vec2 at;
    };
    std::vector<Pointer> pointers_;
};

}  // namespace vexlo
