#pragma once
// The game's action map: the asset "PlayerActions" with the map "Gameplay" and the
// control schemes "Default" and "Switch", built from JSON kept in the program. Every
// user of input builds its own instance, so enabled state, binding mask and binding
// overrides belong to that instance.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"

namespace vexlo {

class PlayerActions {
public:
    using CallbackContext = eng::InputAction::CallbackContext;

    // The map's actions in stored order, which is also the order of the callback
    // interface's methods.
    enum class Action : size_t {
        Movement,
        Pause,
        Accept,
        Cancel,
        Point,
        LeftClick,
        ScrollWheel,
        Cheats,
        LT,
        RT,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        LeftStickDown,
        GamepadAccept,
        UIDown,
        UIUp,
        Performance,
    };
    static constexpr size_t kActionCount = 19;
    // The action names of the asset, indexed by Action.
    static constexpr std::array<const char*, kActionCount> kActionNames = {
        "Movement", "Pause",  "Accept",   "Cancel",    "Point",     "Left Click",    "Scroll Wheel",
        "Cheats",   "LT",     "RT",       "DpadUp",    "DpadDown",  "DpadLeft",      "DpadRight",
        "LeftStickDown", "GamepadAccept", "UIDown", "UIUp", "Performance",
    };


    // Receives the started, performed and canceled events of every action.
    class IGameplayActions {
    public:
        virtual ~IGameplayActions() = default;
        virtual void OnMovement(const CallbackContext& context) = 0;
        virtual void OnPause(const CallbackContext& context) = 0;
        virtual void OnAccept(const CallbackContext& context) = 0;
        virtual void OnCancel(const CallbackContext& context) = 0;
        virtual void OnPoint(const CallbackContext& context) = 0;
        virtual void OnLeftClick(const CallbackContext& context) = 0;
        virtual void OnScrollWheel(const CallbackContext& context) = 0;
        virtual void OnCheats(const CallbackContext& context) = 0;
        virtual void OnLT(const CallbackContext& context) = 0;
        virtual void OnRT(const CallbackContext& context) = 0;
        virtual void OnDpadUp(const CallbackContext& context) = 0;
        virtual void OnDpadDown(const CallbackContext& context) = 0;
        virtual void OnDpadLeft(const CallbackContext& context) = 0;
        virtual void OnDpadRight(const CallbackContext& context) = 0;
        virtual void OnLeftStickDown(const CallbackContext& context) = 0;
        virtual void OnGamepadAccept(const CallbackContext& context) = 0;
        virtual void OnUIDown(const CallbackContext& context) = 0;
        virtual void OnUIUp(const CallbackContext& context) = 0;
        virtual void OnPerformance(const CallbackContext& context) = 0;
    };

    // A view of the map "Gameplay" of one PlayerActions (not a copy).
    class GameplayActions {
    public:
        explicit GameplayActions(PlayerActions& wrapper) : m_Wrapper(&wrapper) {}
        eng::InputAction& Movement() const { return action(Action::Movement); }
        eng::InputAction& Pause() const { return action(Action::Pause); }
        eng::InputAction& Accept() const { return action(Action::Accept); }
        eng::InputAction& Cancel() const { return action(Action::Cancel); }
        eng::InputAction& Point() const { return action(Action::Point); }
        eng::InputAction& LeftClick() const { return action(Action::LeftClick); }
        eng::InputAction& ScrollWheel() const { return action(Action::ScrollWheel); }
        eng::InputAction& Cheats() const { return action(Action::Cheats); }
        eng::InputAction& LT() const { return action(Action::LT); }
        eng::InputAction& RT() const { return action(Action::RT); }
        eng::InputAction& DpadUp() const { return action(Action::DpadUp); }
        eng::InputAction& DpadDown() const { return action(Action::DpadDown); }
        eng::InputAction& DpadLeft() const { return action(Action::DpadLeft); }
        eng::InputAction& DpadRight() const { return action(Action::DpadRight); }
        eng::InputAction& LeftStickDown() const { return action(Action::LeftStickDown); }
        eng::InputAction& GamepadAccept() const { return action(Action::GamepadAccept); }
        eng::InputAction& UIDown() const { return action(Action::UIDown); }
        eng::InputAction& UIUp() const { return action(Action::UIUp); }
        eng::InputAction& Performance() const { return action(Action::Performance); }
        eng::InputActionMap& Get() const;
        operator eng::InputActionMap&() const { return Get(); }
        bool enabled() const;
        void Enable() const;
        void Disable() const;
        // Subscribes the receiver's methods to every action's started, performed and canceled
        // events; a null receiver or one already added is ignored.
        void AddCallbacks(IGameplayActions* instance) const;
        // Unsubscribes a receiver that was added; others change nothing.
        void RemoveCallbacks(IGameplayActions* instance) const;
        // Replaces every receiver with this one.
        void SetCallbacks(IGameplayActions* instance) const;

    private:
        eng::InputAction& action(Action a) const;
        void UnregisterCallbacks(IGameplayActions* instance) const;
        PlayerActions* m_Wrapper;
    };

    // Builds the asset from the embedded definition, all actions disabled, no binding mask.
    // Throws std::runtime_error when the map or an action is missing from it.
    PlayerActions();
    ~PlayerActions();
    PlayerActions(const PlayerActions&) = delete;
    PlayerActions& operator=(const PlayerActions&) = delete;

    // The asset; using it after Dispose throws std::logic_error.
    eng::InputActionAsset& asset() const;
    // Destroys the asset; the instance must not be used afterwards.
    void Dispose();

    std::vector<const eng::InputBinding*> bindings() const;
    eng::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    int FindBinding(const eng::InputBinding& bindingMask, eng::InputAction*& action) const;
    std::optional<eng::InputBinding> bindingMask() const;
    void bindingMask(std::optional<eng::InputBinding> mask);
    std::optional<std::vector<uint32_t>> devices() const;
    void devices(std::optional<std::vector<uint32_t>> ids);
    const std::vector<eng::InputControlScheme>& controlSchemes() const;
    bool Contains(const eng::InputAction* action) const;
    void Enable();
    void Disable();
    std::vector<eng::InputAction*> GetEnumerator() const;

    GameplayActions Gameplay() { return GameplayActions(*this); }
    const eng::InputControlScheme& DefaultScheme();
    const eng::InputControlScheme& SwitchScheme();

    // The embedded definition of the asset.
    static const char* AssetJson();

private:
    void check() const;

    std::unique_ptr<eng::InputActionAsset> m_asset;
    eng::InputActionMap* m_Gameplay = nullptr;
    std::vector<IGameplayActions*> m_GameplayActionsCallbackInterfaces;
    // The map's actions, indexed by Action.
    std::array<eng::InputAction*, kActionCount> m_Gameplay_actions{};
    int32_t m_DefaultSchemeIndex = -1;
    int32_t m_SwitchSchemeIndex = -1;
    // Subscriptions of each registered receiver, to undo them.
    std::vector<std::pair<IGameplayActions*, std::vector<eng::InputAction::ActionEvent::Token>>> m_callbackTokens;
};

}  // namespace vexlo
