#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Keyboard keys by their position on a US layout. The names are those of the control paths
// ("<Keyboard>/leftArrow") and of scripted input ({"do":"key","key":"leftArrow"}), so one table
// serves both.
// clang-format off
#define RUMBO_KEYS(X)                                                                                        \
    X(Space, "space") X(Enter, "enter") X(Tab, "tab") X(Backquote, "backquote") X(Quote, "quote")            \
    X(Semicolon, "semicolon") X(Comma, "comma") X(Period, "period") X(Slash, "slash")                        \
    X(Backslash, "backslash") X(LeftBracket, "leftBracket") X(RightBracket, "rightBracket")                  \
    X(Minus, "minus") X(Equals, "equals") X(A, "a") X(B, "b") X(C, "c") X(D, "d") X(E, "e") X(F, "f")        \
    X(G, "g") X(H, "h") X(I, "i") X(J, "j") X(K, "k") X(L, "l") X(M, "m") X(N, "n") X(O, "o") X(P, "p")      \
    X(Q, "q") X(R, "r") X(S, "s") X(T, "t") X(U, "u") X(V, "v") X(W, "w") X(X, "x") X(Y, "y") X(Z, "z")      \
    X(Digit1, "1") X(Digit2, "2") X(Digit3, "3") X(Digit4, "4") X(Digit5, "5") X(Digit6, "6")                \
    X(Digit7, "7") X(Digit8, "8") X(Digit9, "9") X(Digit0, "0") X(LeftShift, "leftShift")                    \
    X(RightShift, "rightShift") X(LeftAlt, "leftAlt") X(RightAlt, "rightAlt") X(LeftCtrl, "leftCtrl")        \
    X(RightCtrl, "rightCtrl") X(LeftMeta, "leftMeta") X(RightMeta, "rightMeta")                              \
    X(ContextMenu, "contextMenu") X(Escape, "escape") X(LeftArrow, "leftArrow")                              \
    X(RightArrow, "rightArrow") X(UpArrow, "upArrow") X(DownArrow, "downArrow")                              \
    X(Backspace, "backspace") X(PageDown, "pageDown") X(PageUp, "pageUp") X(Home, "home") X(End, "end")      \
    X(Insert, "insert") X(Delete, "delete") X(CapsLock, "capsLock") X(NumLock, "numLock")                    \
    X(PrintScreen, "printScreen") X(ScrollLock, "scrollLock") X(Pause, "pause")                              \
    X(NumpadEnter, "numpadEnter") X(NumpadDivide, "numpadDivide") X(NumpadMultiply, "numpadMultiply")        \
    X(NumpadPlus, "numpadPlus") X(NumpadMinus, "numpadMinus") X(NumpadPeriod, "numpadPeriod")                \
    X(NumpadEquals, "numpadEquals") X(Numpad0, "numpad0") X(Numpad1, "numpad1") X(Numpad2, "numpad2")        \
    X(Numpad3, "numpad3") X(Numpad4, "numpad4") X(Numpad5, "numpad5") X(Numpad6, "numpad6")                  \
    X(Numpad7, "numpad7") X(Numpad8, "numpad8") X(Numpad9, "numpad9") X(F1, "f1") X(F2, "f2")                \
    X(F3, "f3") X(F4, "f4") X(F5, "f5") X(F6, "f6") X(F7, "f7") X(F8, "f8") X(F9, "f9") X(F10, "f10")        \
    X(F11, "f11") X(F12, "f12")
// clang-format on

enum class Key : unsigned char {
#define RUMBO_KEY_ENUM(id, name) id,
    RUMBO_KEYS(RUMBO_KEY_ENUM)
#undef RUMBO_KEY_ENUM
        Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// Exact, case-sensitive lookup of a scripted key name; control paths use KeyFromPathName.
std::optional<Key> KeyFromName(std::string_view name);
// Control paths are matched without regard to case, as the action-asset format does.
std::optional<Key> KeyFromPathName(std::string_view name);
std::string_view KeyName(Key key);
// What a button shows for its keyboard shortcut ("E", "Space", "←").
std::string_view KeyLabel(Key key);

} // namespace engine
