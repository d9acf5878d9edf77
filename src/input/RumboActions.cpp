/*
 * Wraps one input action asset: construction parses its JSON text and Build looks up the maps and
 * actions by name, so the accessors later just return stored pointers. Those pointers do not own
 * anything; the asset does, and Dispose drops both together. The Player and UI views hold a bare
 * pointer back to the wrapper, so they must not outlive it, and receivers registered through one
 * copy are seen by another. Registration hooks a receiver to three phase events per action, under
 * a slot number that removal must repeat. After Dispose, forwarding calls do nothing or give empty
 * results, though FindAction can still throw.
 */
#include "input/RumboActions.h"

#include "engine/EmbeddedFile.h"
#include "engine/Log.h"
#include "engine/input/InputActionError.h"

#include <algorithm>

namespace rumbo {
namespace {

using engine::CallbackContext;
using engine::InputAction;

// A receiver operation is known in the action's events by the receiver and the operation's
// position in its interface, as a delegate is by its target and method.
template <class I>
void Subscribe(InputAction* a, I* instance, int slot, void (I::*method)(const CallbackContext&)) {
    // Actions are null once the wrapper is disposed; there is then no event to hook.
    if (!a) return;
    // The callable keeps the bare receiver pointer and does not extend its life, so a receiver has
    // to be removed before it is destroyed; otherwise the next event would call through a dangling
    // pointer.
    auto call = [instance, method](const CallbackContext& c) { (instance->*method)(c); };
    a->started.Add(instance, slot, call);
    a->performed.Add(instance, slot, call);
    a->canceled.Add(instance, slot, call);
}

// Needs the same instance and slot that Subscribe was given. The pair is the key because the
// stored lambdas cannot be compared with one another.
template <class I> void Unsubscribe(InputAction* a, I* instance, int slot) {
    if (!a) return;
    a->started.Remove(instance, slot);
    a->performed.Remove(instance, slot);
    a->canceled.Remove(instance, slot);
}

// Compares addresses, so two receivers of the same class count as different ones.
template <class I> bool Has(const std::vector<I*>& list, I* instance) {
    return std::find(list.begin(), list.end(), instance) != list.end();
}

// One shared empty list, so that begin() and end() of a disposed wrapper come from the same
// vector. Iterators of two separate empty vectors could not validly be compared.
const std::vector<InputAction*>& NoActions() {
    static const std::vector<InputAction*> none;
    return none;
}

} // namespace

// ---- wrapper ----

std::string_view RumboActions::Json() {
    auto text = engine::EmbeddedFile("RumboActions.inputactions");
    if (!text)
        throw engine::InputActionError(
            "RumboActions: the asset text RumboActions.inputactions is not in the build");
    // Gives a view and not a copy; the characters stay where the embedded file keeps them.
    return *text;
}

// If Build throws, the destructor does not run, but asset_ is already a complete member and is
// released with its maps and actions.
RumboActions::RumboActions() {
    asset_ = engine::InputActionAsset::FromJson(Json(), "RumboActions.inputactions");
    Build();
}

// Differs from the default constructor only in where the text comes from. Build looks up the same
// names, so a modified asset may add maps or actions but cannot drop or rename the ones listed
// there.
RumboActions::RumboActions(std::string_view json, std::string_view source) {
    asset_ = engine::InputActionAsset::FromJson(json, source);
    Build();
}

RumboActions::~RumboActions() = default;

// Runs once per wrapper, after asset_ is set. The `true` arguments turn a missing name into an
// exception instead of a null pointer. A new action needs a member and a line here, an entry in
// the list in Dispose, and, if receivers are to hear it, the same new slot in AddCallbacks and
// UnregisterCallbacks.
void RumboActions::Build() {
    m_Player = asset_->FindActionMap("Player", true);
    m_Player_Move = m_Player->FindAction("Move", true);
    m_Player_Look = m_Player->FindAction("Look", true);
    m_Player_Attack = m_Player->FindAction("Attack", true);
    m_Player_Counter = m_Player->FindAction("Counter", true);
    m_Player_Restart = m_Player->FindAction("Restart", true);
    m_UI = asset_->FindActionMap("UI", true);
    m_UI_Navigate = m_UI->FindAction("Navigate", true);
    m_UI_Submit = m_UI->FindAction("Submit", true);
    m_UI_Cancel = m_UI->FindAction("Cancel", true);
    m_UI_Point = m_UI->FindAction("Point", true);
    m_UI_Click = m_UI->FindAction("Click", true);
    m_UI_ScrollWheel = m_UI->FindAction("ScrollWheel", true);
    m_UI_MiddleClick = m_UI->FindAction("MiddleClick", true);
    m_UI_RightClick = m_UI->FindAction("RightClick", true);
    m_UI_TrackedDevicePosition = m_UI->FindAction("TrackedDevicePosition", true);
    m_UI_TrackedDeviceOrientation = m_UI->FindAction("TrackedDeviceOrientation", true);
}

// Calling it a second time changes nothing, since the pointers are already null and the lists
// empty.
void RumboActions::Dispose() {
    // The maps and actions die with the asset: forget every pointer into it.
    m_Player = m_UI = nullptr;
    // Goes through the addresses of the members so that each one is reset in place. An action left
    // out of this list would keep pointing into the destroyed asset.
    for (InputAction** a :
         {&m_Player_Move, &m_Player_Look, &m_Player_Attack, &m_Player_Counter, &m_Player_Restart,
          &m_UI_Navigate, &m_UI_Submit, &m_UI_Cancel, &m_UI_Point, &m_UI_Click, &m_UI_ScrollWheel,
          &m_UI_MiddleClick, &m_UI_RightClick, &m_UI_TrackedDevicePosition, &m_UI_TrackedDeviceOrientation})
        *a = nullptr;
    // Receivers are forgotten without being unsubscribed one by one, because the events they hang
    // on go away with the actions.
    m_PlayerActionsCallbackInterfaces.clear();
    m_UIActionsCallbackInterfaces.clear();
    asset_.reset();
}

// Returns a reference, so the disposed case needs an object that outlives the call; the static
// empty optional serves for that. devices() and controlSchemes() do the same.
const std::optional<engine::InputBinding>& RumboActions::bindingMask() const {
    static const std::optional<engine::InputBinding> none;
    return asset_ ? asset_->bindingMask() : none;
}
void RumboActions::SetBindingMask(std::optional<engine::InputBinding> mask) {
    if (asset_) asset_->SetBindingMask(std::move(mask));
}
const std::optional<std::vector<engine::InputDeviceKind>>& RumboActions::devices() const {
    static const std::optional<std::vector<engine::InputDeviceKind>> none;
    return asset_ ? asset_->devices() : none;
}
void RumboActions::SetDevices(std::optional<std::vector<engine::InputDeviceKind>> devices) {
    if (asset_) asset_->SetDevices(std::move(devices));
}
const std::vector<engine::InputControlScheme>& RumboActions::controlSchemes() const {
    static const std::vector<engine::InputControlScheme> none;
    return asset_ ? asset_->controlSchemes() : none;
}

bool RumboActions::Contains(const InputAction* action) const {
    return asset_ && asset_->Contains(action);
}
std::vector<InputAction*>::const_iterator RumboActions::begin() const {
    return asset_ ? asset_->begin() : NoActions().begin();
}
std::vector<InputAction*>::const_iterator RumboActions::end() const {
    return asset_ ? asset_->end() : NoActions().end();
}
// Addresses the asset as a whole, whereas Enable on a view touches one map.
void RumboActions::Enable() {
    if (asset_) asset_->Enable();
}
void RumboActions::Disable() {
    if (asset_) asset_->Disable();
}
std::vector<engine::InputBinding> RumboActions::bindings() const {
    return asset_ ? asset_->bindings() : std::vector<engine::InputBinding>{};
}
// A disposed asset is treated like a name that is not found: null, or an exception if the caller
// asked for one.
InputAction* RumboActions::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    if (!asset_) {
        if (throwIfNotFound) throw engine::InputActionError("RumboActions: the asset has been disposed");
        return nullptr;
    }
    return asset_->FindAction(actionNameOrId, throwIfNotFound);
}
// The output is cleared first, so with no asset the caller gets -1 and a null action, not a
// leftover pointer.
int RumboActions::FindBinding(const engine::InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    return asset_ ? asset_->FindBinding(mask, action) : -1;
}

// `cache` is one of the mutable index members, which lets the const accessors fill it on first
// use. If "Gamepad" sits at position 1 of five schemes, the first call stores 1 and returns the
// address of element 1; later calls skip the name search. The result points into the asset's own
// list, so it must not be used after Dispose.
const engine::InputControlScheme* RumboActions::Scheme(int32_t& cache, std::string_view name) const {
    if (!asset_) {
        engine::Log::Errorf("RumboActions: control scheme \"{}\" asked of a disposed asset", name);
        return nullptr;
    }
    // A search that yields -1 leaves the cache in its initial state, so the name is looked up
    // again on the next access.
    if (cache == -1) cache = asset_->FindControlSchemeIndex(name);
    // The sign is tested before the cast, because a negative index would become a huge unsigned
    // number.
    if (cache < 0 || static_cast<size_t>(cache) >= asset_->controlSchemes().size()) {
        engine::Log::Errorf("RumboActions: the asset has no control scheme \"{}\"", name);
        return nullptr;
    }
    return &asset_->controlSchemes()[static_cast<size_t>(cache)];
}

const engine::InputControlScheme* RumboActions::KeyboardMouseScheme() const {
    return Scheme(m_KeyboardMouseSchemeIndex, "Keyboard&Mouse");
}
const engine::InputControlScheme* RumboActions::GamepadScheme() const {
    return Scheme(m_GamepadSchemeIndex, "Gamepad");
}
const engine::InputControlScheme* RumboActions::TouchScheme() const {
    return Scheme(m_TouchSchemeIndex, "Touch");
}
const engine::InputControlScheme* RumboActions::JoystickScheme() const {
    return Scheme(m_JoystickSchemeIndex, "Joystick");
}
const engine::InputControlScheme* RumboActions::XRScheme() const {
    return Scheme(m_XRSchemeIndex, "XR");
}

// ---- Player view ----

InputAction* RumboActions::PlayerActions::Move() const {
    return m_Wrapper->m_Player_Move;
}
InputAction* RumboActions::PlayerActions::Look() const {
    return m_Wrapper->m_Player_Look;
}
InputAction* RumboActions::PlayerActions::Attack() const {
    return m_Wrapper->m_Player_Attack;
}
InputAction* RumboActions::PlayerActions::Counter() const {
    return m_Wrapper->m_Player_Counter;
}
InputAction* RumboActions::PlayerActions::Restart() const {
    return m_Wrapper->m_Player_Restart;
}
engine::InputActionMap* RumboActions::PlayerActions::Get() const {
    return m_Wrapper->m_Player;
}
// Get() is null after Dispose, so this and Disable then do nothing and enabled() is false.
void RumboActions::PlayerActions::Enable() const {
    if (Get()) Get()->Enable();
}
void RumboActions::PlayerActions::Disable() const {
    if (Get()) Get()->Disable();
}
bool RumboActions::PlayerActions::enabled() const {
    return Get() && Get()->enabled();
}

// The view is const but changes the wrapper's list through its pointer.
void RumboActions::PlayerActions::AddCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    // The duplicate test keeps the list free of repeats, so a single RemoveCallbacks fully undoes
    // any number of AddCallbacks for one receiver.
    if (!instance || Has(list, instance)) return;
    list.push_back(instance);
    // The slots 0 to 4 follow the order of the operations in IPlayerActions and must stay equal to
    // those in UnregisterCallbacks; with a different number the removal would miss its entry.
    Subscribe(Move(), instance, 0, &IPlayerActions::OnMove);
    Subscribe(Look(), instance, 1, &IPlayerActions::OnLook);
    Subscribe(Attack(), instance, 2, &IPlayerActions::OnAttack);
    Subscribe(Counter(), instance, 3, &IPlayerActions::OnCounter);
    Subscribe(Restart(), instance, 4, &IPlayerActions::OnRestart);
}

// Touches only the events, not the list, which lets SetCallbacks call it while iterating over that
// list.
void RumboActions::PlayerActions::UnregisterCallbacks(IPlayerActions* instance) const {
    Unsubscribe(Move(), instance, 0);
    Unsubscribe(Look(), instance, 1);
    Unsubscribe(Attack(), instance, 2);
    Unsubscribe(Counter(), instance, 3);
    Unsubscribe(Restart(), instance, 4);
}

void RumboActions::PlayerActions::RemoveCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    // A null receiver ends here too, as AddCallbacks never lists one.
    if (it == list.end()) return;
    list.erase(it);
    UnregisterCallbacks(instance);
}

// With A and B registered, SetCallbacks(A) unsubscribes both, empties the list and adds A afresh,
// leaving A alone.
void RumboActions::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    for (IPlayerActions* old : list)
        UnregisterCallbacks(old);
    // Has to come before AddCallbacks: if A were still listed, it would be taken for a duplicate
    // and stay unsubscribed.
    list.clear();
    AddCallbacks(instance);
}

// ---- UI view ----

InputAction* RumboActions::UIActions::Navigate() const {
    return m_Wrapper->m_UI_Navigate;
}
InputAction* RumboActions::UIActions::Submit() const {
    return m_Wrapper->m_UI_Submit;
}
InputAction* RumboActions::UIActions::Cancel() const {
    return m_Wrapper->m_UI_Cancel;
}
InputAction* RumboActions::UIActions::Point() const {
    return m_Wrapper->m_UI_Point;
}
InputAction* RumboActions::UIActions::Click() const {
    return m_Wrapper->m_UI_Click;
}
InputAction* RumboActions::UIActions::ScrollWheel() const {
    return m_Wrapper->m_UI_ScrollWheel;
}
InputAction* RumboActions::UIActions::MiddleClick() const {
    return m_Wrapper->m_UI_MiddleClick;
}
InputAction* RumboActions::UIActions::RightClick() const {
    return m_Wrapper->m_UI_RightClick;
}
InputAction* RumboActions::UIActions::TrackedDevicePosition() const {
    return m_Wrapper->m_UI_TrackedDevicePosition;
}
InputAction* RumboActions::UIActions::TrackedDeviceOrientation() const {
    return m_Wrapper->m_UI_TrackedDeviceOrientation;
}
engine::InputActionMap* RumboActions::UIActions::Get() const {
    return m_Wrapper->m_UI;
}
void RumboActions::UIActions::Enable() const {
    if (Get()) Get()->Enable();
}
void RumboActions::UIActions::Disable() const {
    if (Get()) Get()->Disable();
}
bool RumboActions::UIActions::enabled() const {
    return Get() && Get()->enabled();
}

// Works like its Player counterpart on a list of its own. Slots start again at 0 without clashing,
// since they are keyed within the events of other actions.
void RumboActions::UIActions::AddCallbacks(IUIActions* instance) const {
    auto& list = m_Wrapper->m_UIActionsCallbackInterfaces;
    if (!instance || Has(list, instance)) return;
    list.push_back(instance);
    Subscribe(Navigate(), instance, 0, &IUIActions::OnNavigate);
    Subscribe(Submit(), instance, 1, &IUIActions::OnSubmit);
    Subscribe(Cancel(), instance, 2, &IUIActions::OnCancel);
    Subscribe(Point(), instance, 3, &IUIActions::OnPoint);
    Subscribe(Click(), instance, 4, &IUIActions::OnClick);
    Subscribe(ScrollWheel(), instance, 5, &IUIActions::OnScrollWheel);
    Subscribe(MiddleClick(), instance, 6, &IUIActions::OnMiddleClick);
    Subscribe(RightClick(), instance, 7, &IUIActions::OnRightClick);
    Subscribe(TrackedDevicePosition(), instance, 8, &IUIActions::OnTrackedDevicePosition);
    Subscribe(TrackedDeviceOrientation(), instance, 9, &IUIActions::OnTrackedDeviceOrientation);
}

// Slots 0 to 9 must mirror AddCallbacks above, action by action.
void RumboActions::UIActions::UnregisterCallbacks(IUIActions* instance) const {
    Unsubscribe(Navigate(), instance, 0);
    Unsubscribe(Submit(), instance, 1);
    Unsubscribe(Cancel(), instance, 2);
    Unsubscribe(Point(), instance, 3);
    Unsubscribe(Click(), instance, 4);
    Unsubscribe(ScrollWheel(), instance, 5);
    Unsubscribe(MiddleClick(), instance, 6);
    Unsubscribe(RightClick(), instance, 7);
    Unsubscribe(TrackedDevicePosition(), instance, 8);
    Unsubscribe(TrackedDeviceOrientation(), instance, 9);
}

// Being in the list is the condition for unsubscribing, so an unknown or null receiver changes
// nothing.
void RumboActions::UIActions::RemoveCallbacks(IUIActions* instance) const {
    auto& list = m_Wrapper->m_UIActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    if (it == list.end()) return;
    list.erase(it);
    UnregisterCallbacks(instance);
}

// Replacing a receiver by itself works, because the list is emptied before AddCallbacks checks for
// duplicates.
void RumboActions::UIActions::SetCallbacks(IUIActions* instance) const {
    auto& list = m_Wrapper->m_UIActionsCallbackInterfaces;
    for (IUIActions* old : list)
        UnregisterCallbacks(old);
    list.clear();
    AddCallbacks(instance);
}

} // namespace rumbo
