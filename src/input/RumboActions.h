#pragma once
#include "engine/input/CallbackContext.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControlScheme.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rumbo {

// Typed access to the game's action asset "RumboActions" (data/embed/RumboActions.inputactions):
// its "Player" and "UI" maps, their actions, its five control schemes, and per-map receiver
// registration. Building it builds the asset; a map or action missing from the text makes the
// constructor raise engine::InputActionError, so there is never a half-built wrapper. It
// enables nothing by itself.
class RumboActions {
public:
    // Receivers of the "Player" map's actions, called on every phase (started, performed,
    // canceled).
    struct IPlayerActions {
        virtual ~IPlayerActions() = default;
        virtual void OnMove(const engine::CallbackContext& context) = 0;
        virtual void OnLook(const engine::CallbackContext& context) = 0;
        virtual void OnAttack(const engine::CallbackContext& context) = 0;
        virtual void OnCounter(const engine::CallbackContext& context) = 0;
        virtual void OnRestart(const engine::CallbackContext& context) = 0;
    };
    struct IUIActions {
        virtual ~IUIActions() = default;
        virtual void OnNavigate(const engine::CallbackContext& context) = 0;
        virtual void OnSubmit(const engine::CallbackContext& context) = 0;
        virtual void OnCancel(const engine::CallbackContext& context) = 0;
        virtual void OnPoint(const engine::CallbackContext& context) = 0;
        virtual void OnClick(const engine::CallbackContext& context) = 0;
        virtual void OnScrollWheel(const engine::CallbackContext& context) = 0;
        virtual void OnMiddleClick(const engine::CallbackContext& context) = 0;
        virtual void OnRightClick(const engine::CallbackContext& context) = 0;
        virtual void OnTrackedDevicePosition(const engine::CallbackContext& context) = 0;
        virtual void OnTrackedDeviceOrientation(const engine::CallbackContext& context) = 0;
    };

    // View on the "Player" map. Holds only the wrapper, so copies are interchangeable.
    struct PlayerActions {
        explicit PlayerActions(RumboActions& wrapper) : m_Wrapper(&wrapper) {}
        engine::InputAction* Move() const;
        engine::InputAction* Look() const;
        engine::InputAction* Attack() const;
        engine::InputAction* Counter() const;
        engine::InputAction* Restart() const;
        engine::InputActionMap* Get() const;
        operator engine::InputActionMap*() const { return Get(); }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        // A null or already registered receiver is ignored.
        void AddCallbacks(IPlayerActions* instance) const;
        // Only a registered receiver is unsubscribed.
        void RemoveCallbacks(IPlayerActions* instance) const;
        // Replaces every receiver by this one (none for null).
        void SetCallbacks(IPlayerActions* instance) const;

    private:
        void UnregisterCallbacks(IPlayerActions* instance) const;
        RumboActions* m_Wrapper;
    };

    // View on the "UI" map.
    struct UIActions {
        explicit UIActions(RumboActions& wrapper) : m_Wrapper(&wrapper) {}
        engine::InputAction* Navigate() const;
        engine::InputAction* Submit() const;
        engine::InputAction* Cancel() const;
        engine::InputAction* Point() const;
        engine::InputAction* Click() const;
        engine::InputAction* ScrollWheel() const;
        engine::InputAction* MiddleClick() const;
        engine::InputAction* RightClick() const;
        engine::InputAction* TrackedDevicePosition() const;
        engine::InputAction* TrackedDeviceOrientation() const;
        engine::InputActionMap* Get() const;
        operator engine::InputActionMap*() const { return Get(); }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        void AddCallbacks(IUIActions* instance) const;
        void RemoveCallbacks(IUIActions* instance) const;
        void SetCallbacks(IUIActions* instance) const;

    private:
        void UnregisterCallbacks(IUIActions* instance) const;
        RumboActions* m_Wrapper;
    };

    // From the embedded asset text.
    RumboActions();
    // From other text in the same format (a modified asset, a test's faulty one).
    explicit RumboActions(std::string_view json, std::string_view source = "RumboActions");
    ~RumboActions();
    RumboActions(const RumboActions&) = delete;
    RumboActions& operator=(const RumboActions&) = delete;

    // The asset text carried by the game. Raises engine::InputActionError if the build lost it.
    static std::string_view Json();

    engine::InputActionAsset* asset() const { return asset_.get(); }
    // Destroys the asset; the wrapper then has no maps or actions (its lookups give null).
    void Dispose();

    const std::optional<engine::InputBinding>& bindingMask() const;
    void SetBindingMask(std::optional<engine::InputBinding> mask);
    const std::optional<std::vector<engine::InputDeviceKind>>& devices() const;
    void SetDevices(std::optional<std::vector<engine::InputDeviceKind>> devices);
    const std::vector<engine::InputControlScheme>& controlSchemes() const;

    bool Contains(const engine::InputAction* action) const;
    std::vector<engine::InputAction*>::const_iterator begin() const;
    std::vector<engine::InputAction*>::const_iterator end() const;
    void Enable();
    void Disable();
    std::vector<engine::InputBinding> bindings() const;
    engine::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    int FindBinding(const engine::InputBinding& bindingMask, engine::InputAction*& action) const;

    PlayerActions Player() { return PlayerActions(*this); }
    UIActions UI() { return UIActions(*this); }

    // The control scheme of that name, through a cached index; null (and an error in the log, on
    // every access) if the asset lacks it.
    const engine::InputControlScheme* KeyboardMouseScheme() const;
    const engine::InputControlScheme* GamepadScheme() const;
    const engine::InputControlScheme* TouchScheme() const;
    const engine::InputControlScheme* JoystickScheme() const;
    const engine::InputControlScheme* XRScheme() const;

private:
    void Build();
    const engine::InputControlScheme* Scheme(int32_t& cache, std::string_view name) const;

    std::unique_ptr<engine::InputActionAsset> asset_;

    // Player
    engine::InputActionMap* m_Player = nullptr;
    std::vector<IPlayerActions*> m_PlayerActionsCallbackInterfaces;
    engine::InputAction* m_Player_Move = nullptr;
    engine::InputAction* m_Player_Look = nullptr;
    engine::InputAction* m_Player_Attack = nullptr;
    engine::InputAction* m_Player_Counter = nullptr;
    engine::InputAction* m_Player_Restart = nullptr;

    // UI
    engine::InputActionMap* m_UI = nullptr;
    std::vector<IUIActions*> m_UIActionsCallbackInterfaces;
    engine::InputAction* m_UI_Navigate = nullptr;
    engine::InputAction* m_UI_Submit = nullptr;
    engine::InputAction* m_UI_Cancel = nullptr;
    engine::InputAction* m_UI_Point = nullptr;
    engine::InputAction* m_UI_Click = nullptr;
    engine::InputAction* m_UI_ScrollWheel = nullptr;
    engine::InputAction* m_UI_MiddleClick = nullptr;
    engine::InputAction* m_UI_RightClick = nullptr;
    engine::InputAction* m_UI_TrackedDevicePosition = nullptr;
    engine::InputAction* m_UI_TrackedDeviceOrientation = nullptr;

    // Positions of the control schemes in the asset; -1 until looked up.
    mutable int32_t m_KeyboardMouseSchemeIndex = -1;
    mutable int32_t m_GamepadSchemeIndex = -1;
    mutable int32_t m_TouchSchemeIndex = -1;
    mutable int32_t m_JoystickSchemeIndex = -1;
    mutable int32_t m_XRSchemeIndex = -1;
};

} // namespace rumbo
