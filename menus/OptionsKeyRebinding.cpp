/*
 * Runs one interactive rebinding at a time on its own PlayerActions set and keeps the row labels
 * in step with it. Begin starts an operation that reports back through Complete or Canceled, and
 * both call Finish to record the input update, put the operation aside and restore the frame's
 * selection. A held operation_ is what Waiting() means. Row i belongs to binding kFirstBinding +
 * i, so row 2 (left) is binding 5.
 */
#include "menus/OptionsKeyRebinding.h"

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputRebinding.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameOptions.h"
#include "input/PlayerActions.h"
#include "interface/kit/GUIFocus.h"
#include "presentation/SoundManager.h"

namespace vexlo {

namespace {
constexpr std::array<const char*, 4> kSides{"Up", "Down", "Left", "Right"};

// Find may leave a row incomplete, so a missing object is passed over here.
void set_active(const eng::Ref<eng::GameObject>& g, bool on) {
    if (eng::GameObject* go = g.get()) go->set_active(on);
}
}  // namespace

OptionsKeyRebinding::OptionsKeyRebinding() = default;
OptionsKeyRebinding::~OptionsKeyRebinding() = default;

void OptionsKeyRebinding::Find(eng::GameObject& screen) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const std::string side = kSides[i];
        Row& r = rows_[i];
        r.row = ExtensionMethods::FindChildByNameRecursive(&screen, side + "Rebinding");
        r.button = ExtensionMethods::FindChildByNameRecursive(&screen, "Button" + side);
        r.wait = ExtensionMethods::FindChildByNameRecursive(&screen, "WaitInput" + side);
        // Searched below the row's own button, because the label has the same name in all four
        // rows.
        eng::GameObject* label = r.button ? ExtensionMethods::FindChildByNameRecursive(r.button.get(), "KeyText") : nullptr;
        r.label = label ? label->get_component<eng::ui::Text>() : nullptr;
        if (!r.row || !r.button || !r.wait || !r.label) eng::log_warning("Options: the " + side + " key row is incomplete");
    }
}

PlayerActions& OptionsKeyRebinding::actions() {
    if (!actions_) {
        actions_ = std::make_unique<PlayerActions>();
        if (!GameOptions::json_string.empty())
            actions_->asset().load_binding_overrides_from_json(GameOptions::json_string, true);
    }
    return *actions_;
}

// A set that does not exist yet needs no loading here, since actions() reads the same string when
// it makes one.
void OptionsKeyRebinding::Reload() {
    if (actions_) {
        if (GameOptions::json_string.empty()) actions_->asset().remove_all_binding_overrides();
        else actions_->asset().load_binding_overrides_from_json(GameOptions::json_string, true);
    }
    RefreshLabels();
}

std::string OptionsKeyRebinding::DisplayString(int i) {
    const auto bindings = actions().Gameplay().Movement().bindings();
    const size_t b = static_cast<size_t>(kFirstBinding + i);
    return b < bindings.size() ? bindings[b]->display_string() : std::string{};
}

void OptionsKeyRebinding::RefreshLabels() {
    for (int i = 0; i < 4; ++i)
        if (eng::ui::Text* t = rows_[static_cast<size_t>(i)].label.get()) t->set_text(DisplayString(i));
}

void OptionsKeyRebinding::ShowRow(int i, bool waiting) {
    const Row& r = rows_.at(static_cast<size_t>(i));
    set_active(r.button, !waiting);
    set_active(r.wait, waiting);
}

// Zero stands for no wait ended so far, so it is ruled out before the comparison with the update
// count.
bool OptionsKeyRebinding::JustEnded() const { return ended_update_ != 0 && ended_update_ == eng::InputSystem::update_count(); }

void OptionsKeyRebinding::Begin(int i, eng::GameObject& frame) {
    // The JustEnded test keeps the key press that ended one wait from starting another in the same
    // input update.
    if (Waiting() || JustEnded() || i < 0 || i > 3) return;
    eng::InputAction& move = actions().Gameplay().Movement();
    const auto bindings = move.bindings();
    const int b = kFirstBinding + i;
    if (static_cast<size_t>(b) >= bindings.size()) {
        eng::log_error("Options: \"Movement\" has no binding " + std::to_string(b));
        return;
    }
    // Read before the operation can change the binding, because Complete needs the old path for a
    // swap.
    const std::string previous = bindings[static_cast<size_t>(b)]->effective_path();
    ShowRow(i, true);
    operation_ = std::make_unique<eng::InputRebinding>(move, b);
    operation_->with_controls_excluding("Mouse")
        .with_cancelling_through("<Keyboard>/escape")
        .on_complete([this, i, previous](eng::InputRebinding&) { Complete(i, previous); })
        .on_cancel([this](eng::InputRebinding&) { Canceled(); });
    // A failed start drops the operation and shows the button again. The frame's selection is not
    // stored or restricted until the start has succeeded, so there is nothing to restore.
    try {
        operation_->start();
    } catch (const std::exception& e) {
        eng::log_error(std::string("Options: ") + e.what());
        operation_.reset();
        ShowRow(i, false);
        return;
    }
    frame_ = &frame;
    GUIFocus::StoreSelectionState(frame);
    GUIFocus::MakeNotSelectable(frame, rows_[static_cast<size_t>(i)].row.get());
    SoundManager::PlayOk(60);
}

void OptionsKeyRebinding::Complete(int i, const std::string& previous_path) {
    eng::InputActionMap& map = actions().Gameplay().Get();
    eng::InputAction& move = actions().Gameplay().Movement();
    const auto bindings = move.bindings();
    // Read after the rebinding, so this is the newly chosen path, while previous_path is the one
    // it replaced.
    const std::string taken = bindings[static_cast<size_t>(kFirstBinding + i)]->effective_path();
    // The key another row had moves to that row's old key.
    for (int j = 0; j < 4; ++j) {
        if (j == i) continue;
        const eng::InputBinding* other = bindings[static_cast<size_t>(kFirstBinding + j)];
        // With up on W and down on S, choosing S for up makes taken S and previous_path W, so the
        // down row matches and gets W. The override is applied on the map, so the action's own
        // binding position is first translated through binding_indices().
        if (eng::InputDevice::same_name(other->effective_path(), taken))
            map.apply_binding_override(move.binding_indices()[static_cast<size_t>(kFirstBinding + j)], previous_path);
    }
    // Saved after the loop, so that the JSON holds both sides of a swap.
    GameOptions::setInputJson(actions().asset().save_binding_overrides_as_json());
    RefreshLabels();
    Finish();
    ShowRow(i, false);
    SoundManager::PlayOk(60);
}

void OptionsKeyRebinding::Canceled() {
    Finish();
    RefreshLabels();
    // The cancel callback does not carry the row's index, so all four rows go back to showing
    // their buttons.
    for (int i = 0; i < 4; ++i) ShowRow(i, false);
    SoundManager::PlayOk(60);
}

// Moving operation_ into finished_ makes Waiting() false while the operation whose callback is
// running stays alive. The one that finished_ held before is destroyed by that move.
void OptionsKeyRebinding::Finish() {
    ended_update_ = eng::InputSystem::update_count();
    // The callbacks run inside the operation: it is kept until the next one.
    if (operation_) finished_ = std::move(operation_);
    if (eng::GameObject* f = frame_.get()) GUIFocus::RestoreSelectionState(*f);
    frame_ = nullptr;
}

bool OptionsKeyRebinding::Cancel() {
    if (!operation_) return false;
    // The row, the labels and the selection are put back by the on_cancel callback, not here.
    operation_->cancel();
    return true;
}

void OptionsKeyRebinding::ResetToDefaults() {
    // Comes first because Canceled rewrites the labels from the overrides still loaded, and the
    // default labels must be written after that.
    Cancel();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (eng::ui::Text* t = rows_[i].label.get()) t->set_text(kDefaultLabels[i]);
    if (actions_) actions_->asset().remove_all_binding_overrides();
}

}  // namespace vexlo
