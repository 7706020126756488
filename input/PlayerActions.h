#pragma once
// The game's action map: the asset "PlayerActions" with the map "Gameplay" and the
// control schemes "Default" and "Switch", built from JSON kept in the program. Every
// user of input builds its own instance, so enabled state, binding mask and binding
// overrides belong to that instance.
#include <cstdint>
#include <array>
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
        eng::InputAction& Movement() const;
        eng::InputAction& Pause() const;
        eng::InputAction& Accept() const;
        eng::InputAction& Cancel() const;
        eng::InputAction& Point() const;
        eng::InputAction& LeftClick() const;
        eng::InputAction& ScrollWheel() const;
        eng::InputAction& Cheats() const;
        eng::InputAction& LT() const;
        eng::InputAction& RT() const;
        eng::InputAction& DpadUp() const;
        eng::InputAction& DpadDown() const;
        eng::InputAction& DpadLeft() const;
        eng::InputAction& DpadRight() const;
        eng::InputAction& LeftStickDown() const;
        eng::InputAction& GamepadAccept() const;
        eng::InputAction& UIDown() const;
        eng::InputAction& UIUp() const;
        eng::InputAction& Performance() const;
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
        void UnregisterCallbacks(IGameplayActions* instance) const;
        // The map's actions, in the order of the callback interface's methods.
        std::array<eng::InputAction*, 19> all_actions() const;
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
    eng::InputAction* m_Gameplay_Movement = nullptr;
    eng::InputAction* m_Gameplay_Pause = nullptr;
    eng::InputAction* m_Gameplay_Accept = nullptr;
    eng::InputAction* m_Gameplay_Cancel = nullptr;
    eng::InputAction* m_Gameplay_Point = nullptr;
    eng::InputAction* m_Gameplay_LeftClick = nullptr;
    eng::InputAction* m_Gameplay_ScrollWheel = nullptr;
    eng::InputAction* m_Gameplay_Cheats = nullptr;
    eng::InputAction* m_Gameplay_LT = nullptr;
    eng::InputAction* m_Gameplay_RT = nullptr;
    eng::InputAction* m_Gameplay_DpadUp = nullptr;
    eng::InputAction* m_Gameplay_DpadDown = nullptr;
    eng::InputAction* m_Gameplay_DpadLeft = nullptr;
    eng::InputAction* m_Gameplay_DpadRight = nullptr;
    eng::InputAction* m_Gameplay_LeftStickDown = nullptr;
    eng::InputAction* m_Gameplay_GamepadAccept = nullptr;
    eng::InputAction* m_Gameplay_UIDown = nullptr;
    eng::InputAction* m_Gameplay_UIUp = nullptr;
    eng::InputAction* m_Gameplay_Performance = nullptr;
    int32_t m_DefaultSchemeIndex = -1;
    int32_t m_SwitchSchemeIndex = -1;
    // Subscriptions of each registered receiver, to undo them.
    std::vector<std::pair<IGameplayActions*, std::vector<eng::InputAction::ActionEvent::Token>>> m_callbackTokens;
};

}  // namespace vexlo
