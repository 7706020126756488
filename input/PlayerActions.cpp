/*
 * Builds one input asset from embedded JSON, looks up its map and actions once, and routes their
 * events to registered receivers. The constructor fills an array indexed by Action, which the map
 * view reads through a pointer back to its PlayerActions. AddCallbacks records a receiver in one
 * list and its subscription tokens in another, and removal uses those tokens to undo the
 * subscriptions. Once Dispose has dropped the asset, check makes access to it throw.
 */
#include "input/PlayerActions.h"

#include <stdexcept>
#include <string>

#include "generated/PlayerActionsJson.h"

namespace vexlo {
namespace {

// Turns a missing action into an exception that names it, so the constructor cannot leave a null
// entry in the action array.
eng::InputAction* must_find(eng::InputActionMap& map, const char* name) {
    eng::InputAction* a = map.find_action(name);
    if (!a) throw std::runtime_error(std::string("PlayerActions: no action '") + name + "' in map 'Gameplay'");
    return a;
}

}  // namespace

const char* PlayerActions::AssetJson() { return kPlayerActionsJson; }

PlayerActions::PlayerActions() {
    m_asset = eng::InputActionAsset::from_json(kPlayerActionsJson);
    m_Gameplay = m_asset->find_action_map("Gameplay");
    if (!m_Gameplay) throw std::runtime_error("PlayerActions: no map 'Gameplay'");
    // Position k must mean the same action in kActionNames and in the enum: LeftClick is 5, and
    // entry 5 is "Left Click". The name has a space, so it cannot be derived from the enumerator.
    for (size_t k = 0; k < kActionCount; ++k) m_Gameplay_actions[k] = must_find(*m_Gameplay, kActionNames[k]);
}

PlayerActions::~PlayerActions() = default;

void PlayerActions::check() const {
    if (!m_asset) throw std::logic_error("PlayerActions used after Dispose");
}

eng::InputActionAsset& PlayerActions::asset() const {
    check();
    return *m_asset;
}

// The local owner destroys the asset on return, after the members below are cleared. The action
// array keeps its old pointers, so reads of it must pass check first.
void PlayerActions::Dispose() {
    // Release first: a handler run by the asset's teardown sees it gone.
    std::unique_ptr<eng::InputActionAsset> gone = std::move(m_asset);
    m_Gameplay = nullptr;
    m_callbackTokens.clear();
    m_GameplayActionsCallbackInterfaces.clear();
}

std::vector<const eng::InputBinding*> PlayerActions::bindings() const { return asset().bindings(); }

eng::InputAction* PlayerActions::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    eng::InputAction* a = asset().find_action(actionNameOrId);
    if (!a && throwIfNotFound)
        throw std::invalid_argument("PlayerActions: no action '" + std::string(actionNameOrId) + "'");
    return a;
}

int PlayerActions::FindBinding(const eng::InputBinding& mask, eng::InputAction*& action) const {
    return asset().find_binding(mask, action);
}

std::optional<eng::InputBinding> PlayerActions::bindingMask() const { return asset().binding_mask(); }
void PlayerActions::bindingMask(std::optional<eng::InputBinding> mask) { asset().set_binding_mask(std::move(mask)); }
std::optional<std::vector<uint32_t>> PlayerActions::devices() const { return asset().devices(); }
void PlayerActions::devices(std::optional<std::vector<uint32_t>> ids) { asset().set_devices(std::move(ids)); }
const std::vector<eng::InputControlScheme>& PlayerActions::controlSchemes() const { return asset().control_schemes(); }
// A null action gives false without touching the asset, so that case does not throw even after
// Dispose.
bool PlayerActions::Contains(const eng::InputAction* action) const { return action && asset().contains(*action); }
void PlayerActions::Enable() { asset().enable(); }
void PlayerActions::Disable() { asset().disable(); }
std::vector<eng::InputAction*> PlayerActions::GetEnumerator() const { return asset().actions(); }

const eng::InputControlScheme& PlayerActions::DefaultScheme() {
    // The index is looked up on first use and then kept; -1 means not found yet. If it is still -1
    // after the lookup, the cast makes it the largest size_t and at() throws std::out_of_range.
    if (m_DefaultSchemeIndex == -1) m_DefaultSchemeIndex = asset().find_control_scheme("Default");
    return asset().control_schemes().at(static_cast<size_t>(m_DefaultSchemeIndex));
}

const eng::InputControlScheme& PlayerActions::SwitchScheme() {
    if (m_SwitchSchemeIndex == -1) m_SwitchSchemeIndex = asset().find_control_scheme("Switch");
    return asset().control_schemes().at(static_cast<size_t>(m_SwitchSchemeIndex));
}

eng::InputAction& PlayerActions::GameplayActions::action(Action a) const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_actions[static_cast<size_t>(a)];
}

eng::InputActionMap& PlayerActions::GameplayActions::Get() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay;
}

bool PlayerActions::GameplayActions::enabled() const { return Get().enabled(); }
void PlayerActions::GameplayActions::Enable() const { Get().enable(); }
void PlayerActions::GameplayActions::Disable() const { Get().disable(); }

// The receiver is kept as a raw pointer here and in the subscribed handlers, so it must stay alive
// until it is removed, replaced or the asset is disposed of.
void PlayerActions::GameplayActions::AddCallbacks(IGameplayActions* instance) const {
    if (!instance) return;
    auto& list = m_Wrapper->m_GameplayActionsCallbackInterfaces;
    for (IGameplayActions* r : list)
        if (r == instance) return;
    m_Wrapper->check();
    list.push_back(instance);
    using Method = void (IGameplayActions::*)(const CallbackContext&);
    // Row k is subscribed to action k, so the rows must follow the order of Action. The assertion
    // below compares only the counts; two swapped rows would still compile and deliver events to
    // the wrong method.
    static const Method kMethods[] = {
        &IGameplayActions::OnMovement,
        &IGameplayActions::OnPause,
        &IGameplayActions::OnAccept,
        &IGameplayActions::OnCancel,
        &IGameplayActions::OnPoint,
        &IGameplayActions::OnLeftClick,
        &IGameplayActions::OnScrollWheel,
        &IGameplayActions::OnCheats,
        &IGameplayActions::OnLT,
        &IGameplayActions::OnRT,
        &IGameplayActions::OnDpadUp,
        &IGameplayActions::OnDpadDown,
        &IGameplayActions::OnDpadLeft,
        &IGameplayActions::OnDpadRight,
        &IGameplayActions::OnLeftStickDown,
        &IGameplayActions::OnGamepadAccept,
        &IGameplayActions::OnUIDown,
        &IGameplayActions::OnUIUp,
        &IGameplayActions::OnPerformance,
    };
    const auto& actions = m_Wrapper->m_Gameplay_actions;
    static_assert(std::size(kMethods) == kActionCount);
    std::vector<eng::InputAction::ActionEvent::Token> tokens;
    for (size_t k = 0; k < std::size(kMethods); ++k) {
        Method m = kMethods[k];
        auto call = [instance, m](const CallbackContext& c) { (instance->*m)(c); };
        // Each action adds three tokens in the order started, performed, canceled. Action 5
        // therefore owns tokens 15, 16 and 17, and UnregisterCallbacks relies on this layout.
        tokens.push_back(actions[k]->started().subscribe(call));
        tokens.push_back(actions[k]->performed().subscribe(call));
        tokens.push_back(actions[k]->canceled().subscribe(call));
    }
    m_Wrapper->m_callbackTokens.emplace_back(instance, std::move(tokens));
}

// Touches only the token list and leaves the receiver list to the callers. A receiver without an
// entry changes nothing.
void PlayerActions::GameplayActions::UnregisterCallbacks(IGameplayActions* instance) const {
    auto& subs = m_Wrapper->m_callbackTokens;
    const auto& actions = m_Wrapper->m_Gameplay_actions;
    for (size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].first != instance) continue;
        const auto& tokens = subs[i].second;
        // The second condition stops before an incomplete group of three. With 19 actions there
        // are 57 tokens, and the last group, k = 18, ends at index 56.
        for (size_t k = 0; k < std::size(actions) && 3 * k + 2 < tokens.size(); ++k) {
            actions[k]->started().unsubscribe(tokens[3 * k]);
            actions[k]->performed().unsubscribe(tokens[3 * k + 1]);
            actions[k]->canceled().unsubscribe(tokens[3 * k + 2]);
        }
        subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(i));
        // Stopping here is enough because AddCallbacks refuses duplicates, so a receiver has one
        // entry. It also avoids continuing with an index that the erase has shifted.
        return;
    }
}

void PlayerActions::GameplayActions::RemoveCallbacks(IGameplayActions* instance) const {
    auto& list = m_Wrapper->m_GameplayActionsCallbackInterfaces;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == instance) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            m_Wrapper->check();
            UnregisterCallbacks(instance);
            return;
        }
}

void PlayerActions::GameplayActions::SetCallbacks(IGameplayActions* instance) const {
    m_Wrapper->check();
    // UnregisterCallbacks does not change the list being walked; RemoveCallbacks would erase from
    // it and invalidate the loop.
    for (IGameplayActions* r : m_Wrapper->m_GameplayActionsCallbackInterfaces) UnregisterCallbacks(r);
    m_Wrapper->m_GameplayActionsCallbackInterfaces.clear();
    // A null instance is ignored here, so SetCallbacks(nullptr) just leaves no receivers.
    AddCallbacks(instance);
}

}  // namespace vexlo
