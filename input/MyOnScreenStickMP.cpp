/*
 * Runs several sticks at once, each a base object with a knob as its first child. UI events or, in
 * isolated mode, poll_pointers() call Press(), Move() and Release() with a point, and findIndex()
 * decides which stick that point belongs to. gesturePositions ties a finger to its stick between
 * calls, and controllers holds each stick's value. start() must have collected the objects before
 * a touch has any effect; update() brings hidden bases back.
 */
#include "input/MyOnScreenStickMP.h"

#include <algorithm>
#include <cmath>

#include "control/GameLogic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundations/GameOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(MyOnScreenStickMP);

namespace {

constexpr const char* kNoCanvas = "MyOnScreenStick needs to be attached as a child to a UI Canvas to function properly.";

eng::ui::RectTransform* rect_of(const eng::Ref<eng::GameObject>& g) {
    return g ? g->get_component<eng::ui::RectTransform>() : nullptr;
}

}  // namespace

void MyOnScreenStickMP::describe(eng::Fields<MyOnScreenStickMP>& f) {
    f.add("numberOfLocalPlayers", &MyOnScreenStickMP::numberOfLocalPlayers)
        .add("continuedGestureTolerance", &MyOnScreenStickMP::continuedGestureTolerance)
        .add("m_ControlPath", &MyOnScreenStickMP::m_ControlPath)
        .add("m_Behaviour", &MyOnScreenStickMP::m_Behaviour)
        .add("m_UseIsolatedInputActions", &MyOnScreenStickMP::m_UseIsolatedInputActions)
        .add("ObjectsToMask", &MyOnScreenStickMP::ObjectsToMask)
        .add("timeBeforeAnalogReappears", &MyOnScreenStickMP::timeBeforeAnalogReappears);
}

MyOnScreenStickMP::MyOnScreenStickMP() = default;

// Copies the settings only; the stick lists and gesture state start fresh, and start() fills the
// lists from the copy's own children.
MyOnScreenStickMP::MyOnScreenStickMP(const MyOnScreenStickMP& o)
    : ComponentOf(o),
      UiEventHandler(o),
      numberOfLocalPlayers(o.numberOfLocalPlayers),
      playerIndexAssignedToCorners(o.playerIndexAssignedToCorners),
      continuedGestureTolerance(o.continuedGestureTolerance),
      m_ControlPath(o.m_ControlPath),
      m_Behaviour(o.m_Behaviour),
      m_UseIsolatedInputActions(o.m_UseIsolatedInputActions),
      ObjectsToMask(o.ObjectsToMask),
      timeBeforeAnalogReappears(o.timeBeforeAnalogReappears) {}

MyOnScreenStickMP::~MyOnScreenStickMP() { release_isolated(); }

float MyOnScreenStickMP::movementRange() {
    const GameOptions* o = GameOptions::Instance();
    return o ? o->movementRange : GameOptions{}.movementRange;
}

void MyOnScreenStickMP::start() {
    Sticks.clear();
    StickBases.clear();
    eng::Transform& t = game_object().transform();
    for (size_t i = 0; i < t.child_count(); ++i) {
        eng::GameObject& base = t.child_object(i);
        StickBases.emplace_back(&base);
        // A base without a child gets a null knob, which keeps both lists the same length and
        // index.
        Sticks.emplace_back(base.transform().child_count() > 0 ? &base.transform().child_object(0) : nullptr);
    }
    if (m_UseIsolatedInputActions) set_up_isolated();
    // Set before ready() is asked, because ready() is false until then.
    started_ = true;
    if (!ready()) return;
    for (int i = 0; i < MaxSticks; ++i) {
        m_StartPos[static_cast<size_t>(i)] = rect_of(StickBases[static_cast<size_t>(i)])->anchored_position();
        if (m_Behaviour == Behaviour::PositionWithDynamicOrigin) m_PointerDownPos[static_cast<size_t>(i)] = m_StartPos[static_cast<size_t>(i)];
    }
}

bool MyOnScreenStickMP::ready() const {
    bool ok = started_ && StickBases.size() >= MaxSticks;
    for (size_t i = 0; ok && i < MaxSticks; ++i) ok = rect_of(StickBases[i]) && rect_of(Sticks[i]);
    // The error is logged once, and not before start() has run.
    if (!ok && started_ && !reported_too_few_) {
        reported_too_few_ = true;
        eng::log_error("MyOnScreenStickMP needs four stick bases, each with a knob as its first child; it ignores touches");
    }
    return ok;
}

int MyOnScreenStickMP::findIndex(eng::Vec2 point, eng::Vec2& local) const {
    eng::GameObject* parent = game_object().parent();
    eng::ui::RectTransform* area = parent ? parent->get_component<eng::ui::RectTransform>() : nullptr;
    if (!area) {
        eng::log_error(kNoCanvas);
        return -1;
    }
    area->force_update_rectangle();
    local = area->transform().inverse_transform_point(point);
    // A point closer than the tolerance to exactly one stick's last gesture continues that
    // gesture. With a tolerance of 50, last gestures at x = -100 and x = 100 and a point at x =
    // -80, all at the same height, the distances are 20 and 180, so the first stick is taken.
    int near = -1, count = 0;
    for (int i = 0; i < MaxSticks; ++i) {
        const eng::Vec2 g = gesturePositions[static_cast<size_t>(i)];
        if (!std::isfinite(g.x)) continue;
        const float dx = g.x - local.x, dy = g.y - local.y;
        if (std::sqrt(dx * dx + dy * dy) < continuedGestureTolerance) {
            near = i;
            ++count;
        }
    }
    if (count == 1) return near;
    // With no near gesture, or several, the corner decides: 0 lower left, 1 lower right, 2 upper
    // left, 3 upper right, with zero counting as right or upper.
    const size_t corner = local.y < 0 ? (local.x < 0 ? 0 : 1) : (local.x < 0 ? 2 : 3);
    const int i = playerIndexAssignedToCorners[corner];
    return i >= 0 && i < MaxSticks ? i : -1;
}

bool MyOnScreenStickMP::masked(eng::Vec2 point) const {
    const eng::Vec2 screen = eng::ui::Canvas::world_to_screen(point);
    for (const auto& m : ObjectsToMask) {
        eng::ui::RectTransform* r = rect_of(m);
        if (!r) continue;
        r->force_update_rectangle();
        if (r->contains_screen_point(screen)) return true;
    }
    return false;
}

int MyOnScreenStickMP::Press(eng::Vec2 point) {
    // Masks are tested only here, so a drag that began outside a masked object may cross it.
    if (!ready() || masked(point)) return -1;
    eng::Vec2 p;
    const int i = findIndex(point, p);
    if (i < 0) return -1;
    const size_t k = static_cast<size_t>(i);
    // Cancels a pending reappearance, as the press shows the base itself.
    timerRecreateAnalog[k] = -1.0f;
    // Stored before Move() runs, so its search finds a gesture at distance zero from the point.
    gesturePositions[k] = p;
    m_PointerDownPos[k] = p;
    if (m_Behaviour == Behaviour::PositionWithDynamicOrigin) {
        StickBases[k]->set_active(true);
        rect_of(StickBases[k])->set_anchored_position(p);
    } else {
        Move(point);
    }
    return i;
}

int MyOnScreenStickMP::Move(eng::Vec2 point) {
    if (!ready()) return -1;
    eng::Vec2 p;
    const int i = findIndex(point, p);
    if (i < 0) return -1;
    const size_t k = static_cast<size_t>(i);
    // Updated on each move, so a finger can travel farther than the tolerance in total as long as
    // each single step stays below it.
    gesturePositions[k] = p;
    eng::Vec2 d;
    if (m_Behaviour == Behaviour::PositionWithDynamicOrigin) {
        d = p - m_PointerDownPos[k];
    } else {
        rect_of(StickBases[k])->set_anchored_position(m_StartPos[k]);
        d = p - m_StartPos[k];
    }
    const float r = movementRange();
    const float m = std::sqrt(d.x * d.x + d.y * d.y);
    // An offset of (0, 120) with a radius of 60 is cut to (0, 60), and the value becomes (0, 1).
    if (m > r && m > 0.0f) d = {d.x / m * r, d.y / m * r};
    rect_of(Sticks[k])->set_anchored_position(d);
    controllers[k] = r > 0.0f ? eng::Vec2{d.x / r, d.y / r} : eng::Vec2{};
    return i;
}

int MyOnScreenStickMP::Release(eng::Vec2 point) {
    if (!ready()) return -1;
    eng::Vec2 p;
    const int i = findIndex(point, p);
    if (i < 0) return -1;
    const size_t k = static_cast<size_t>(i);
    rect_of(Sticks[k])->set_anchored_position({});
    if (m_Behaviour == Behaviour::PositionWithDynamicOrigin) {
        // The base goes home and is hidden; update() shows it again when the timer runs out.
        rect_of(StickBases[k])->set_anchored_position(m_StartPos[k]);
        StickBases[k]->set_active(false);
        timerRecreateAnalog[k] = timeBeforeAnalogReappears;
    }
    controllers[k] = {};
    // Forgets the finger, so later points are not matched against this gesture.
    gesturePositions[k] = {NoGesture, NoGesture};
    return i;
}

void MyOnScreenStickMP::update() {
    if (!ready()) return;
    const int n = std::clamp(numberOfLocalPlayers, 0, MaxSticks);
    for (int i = 0; i < n; ++i) {
        float& t = timerRecreateAnalog[static_cast<size_t>(i)];
        // Positive means counting down and -1 means idle. The countdown stands still during a
        // scene change; a delay of 0.5 with steps of 0.02 takes about 25 calls.
        if (t > 0.0f && !GameLogic::process.ChangingScene) {
            t -= GameLogic::process.GamePlayFixedDeltaTime;
            if (t <= 0.0f) {
                t = -1.0f;
                StickBases[static_cast<size_t>(i)]->set_active(true);
            }
        }
    }
}

bool MyOnScreenStickMP::handles(eng::ui::UiEvent e) const {
    if (m_UseIsolatedInputActions) return false;
    return e == eng::ui::UiEvent::PointerDown || e == eng::ui::UiEvent::BeginDrag || e == eng::ui::UiEvent::Drag ||
           e == eng::ui::UiEvent::PointerUp;
}

void MyOnScreenStickMP::on_pointer_down(eng::ui::PointerEventData& d) {
    Press(eng::ui::Canvas::screen_to_world(d.position));
}
void MyOnScreenStickMP::on_drag(eng::ui::PointerEventData& d) { Move(eng::ui::Canvas::screen_to_world(d.position)); }
void MyOnScreenStickMP::on_pointer_up(eng::ui::PointerEventData& d) {
    Release(eng::ui::Canvas::screen_to_world(d.position));
}

// --- Isolated mode ---
// Each pointer device is one finger. The actions merge their devices into one value, so
// their events only say that some pointer changed: each device is then read on its own
// and compared with what it did last.

void MyOnScreenStickMP::poll_pointers() {
    eng::InputSystem* input = eng::InputSystem::current();
    if (!input) return;
    std::vector<Pointer> seen;
    for (auto& d : input->devices()) {
        const bool mouse = d->layout() == "Mouse";
        if (!mouse && d->layout() != "Touchscreen") continue;
        const int press = d->find_control(mouse ? "leftButton" : "press");
        const int pos = d->find_control("position");
        if (press < 0 || pos < 0) continue;
        const bool down = d->read_float(press) > 0.5f;
        const eng::Vec2 at = eng::ui::Canvas::screen_to_world(d->read_vec2(pos));
        auto was = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.device == d->id(); });
        if (was == pointers_.end()) {
            // A press that finds no stick or lands on a mask is not recorded, so it is tried again
            // at the next poll while the finger stays down.
            if (down && is_active_and_enabled() && Press(at) >= 0) seen.push_back({d->id(), at});
        } else if (!down) {
            Release(at);
        } else {
            // An unchanged position is still recorded as held, only without a Move().
            if (!(at == was->at)) Move(at);
            seen.push_back({d->id(), at});
        }
    }
    // A device that went away lifts its finger where it last was.
    for (const Pointer& p : pointers_)
        if (!input->device(p.device)) Release(p.at);
    // Replaced only now, since the loops above still compare against the old list.
    pointers_ = std::move(seen);
}

void MyOnScreenStickMP::release_pointers() {
    // Taken out first, so the list is already empty while the releases run.
    std::vector<Pointer> held = std::move(pointers_);
    pointers_.clear();
    for (const Pointer& p : held) Release(p.at);
}

void MyOnScreenStickMP::set_up_isolated() {
    if (pointer_.is_open()) return;
    eng::Ref<MyOnScreenStickMP> self(this);
    auto poll = [self](const eng::InputAction::CallbackContext&) {
        if (self) self->poll_pointers();
    };
    pointer_.open(poll, [self](const eng::InputAction::CallbackContext&) {
        if (self) self->release_pointers();
    });
    // Motion is followed the whole time the actions are open, because poll_pointers() sorts out by
    // itself which device moved.
    pointer_.follow(poll);
}

void MyOnScreenStickMP::release_isolated() {
    if (!pointer_.is_open()) return;
    pointer_.close();
    // The held pointers are forgotten without a Release(), so the sticks are left as they are.
    pointers_.clear();
}

// The destructor calls release_isolated() again; the second call returns at once because the
// actions are closed.
void MyOnScreenStickMP::on_destroy() { release_isolated(); }

}  // namespace vexlo
