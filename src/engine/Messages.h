/*
 * Calls a component's method by name with a loosely typed argument. The macros at the end build a
 * static table of names and plain function pointers; Find picks an entry, whose call is a thunk
 * compiled for that one method. The thunk converts the argument to the parameter's type, casts the
 * component to the listed class and calls the method. The cast is unchecked, so an entry must be
 * used on an object of that class.
 */
#pragma once
#include "engine/math/Vector2.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class Component;

// Argument of a named message: nothing, or one value. Numbers convert between int and float.
using MessageArg = std::variant<std::monostate, int, float, std::string, bool, Vector2>;

struct MessageEntry {
    std::string_view name;
    // Returns false when the argument cannot be given to the operation.
    bool (*call)(Component& self, const MessageArg& arg);
};

struct MessageTable {
    const MessageEntry* entries = nullptr;
    size_t count = 0;
    // Linear search: the first of two equal names wins, and a name not listed gives null.
    const MessageEntry* Find(std::string_view name) const {
        for (size_t i = 0; i < count; ++i)
            if (entries[i].name == name) return &entries[i];
        return nullptr;
    }
};

namespace detail {

// When it returns false, out is left as it was.
template <class T> bool ConvertArg(const MessageArg& a, T& out) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>) {
        if (auto* i = std::get_if<int>(&a)) return out = *i, true;
        // Truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        if (auto* f = std::get_if<float>(&a)) return out = static_cast<int>(*f), true;
        if (std::holds_alternative<std::monostate>(a)) return out = 0, true;
        return false;
    } else if constexpr (std::is_same_v<U, float>) {
        if (auto* f = std::get_if<float>(&a)) return out = *f, true;
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<float>(*i), true;
        if (std::holds_alternative<std::monostate>(a)) return out = 0, true;
        return false;
    } else if constexpr (std::is_same_v<U, bool>) {
        // Unlike the other types, a bool has no default for an empty argument, which is refused.
        if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
        if (auto* f = std::get_if<float>(&a)) return out = *f != 0, true;
        if (auto* i = std::get_if<int>(&a)) return out = *i != 0, true;
        return false;
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
        if (std::holds_alternative<std::monostate>(a)) return out.clear(), true;
        return false;
    } else if constexpr (std::is_same_v<U, Vector2>) {
        if (auto* v = std::get_if<Vector2>(&a)) return out = *v, true;
        if (std::holds_alternative<std::monostate>(a)) return out = Vector2{}, true;
        return false;
    } else {
        // The condition depends on U, so it fails only when an unsupported type is actually used.
        static_assert(sizeof(U) == 0, "unsupported message argument type");
    }
}

// Left undefined, so listing a method with two parameters or a return value does not compile.
template <auto M> struct MessageThunk;

template <class C, void (C::*M)()> struct MessageThunk<M> {
    // An argument sent to a method without parameters is ignored, not refused.
    static bool Call(Component& self, const MessageArg&) {
        (static_cast<C&>(self).*M)();
        return true;
    }
};

template <class C, class A, void (C::*M)(A)> struct MessageThunk<M> {
    static bool Call(Component& self, const MessageArg& arg) {
        // A may be a const reference; conversion needs a plain value to fill.
        std::remove_cvref_t<A> v{};
        if (!ConvertArg(arg, v)) return false;
        (static_cast<C&>(self).*M)(v);
        return true;
    }
};

} // namespace detail
} // namespace engine

// Declares the operations of a component that messages, animation events and delayed calls can
// reach by name:  RUMBO_MESSAGES(RUMBO_MESSAGE(CombatScript, HitEvent), ...)
#define RUMBO_MESSAGE(Class, Method)                                                                         \
    ::engine::MessageEntry {                                                                                 \
#Method, &::engine::detail::MessageThunk < &Class::Method> ::Call                                    \
    }
// Static, so one table serves all instances of the class and pointers into it stay valid.
#define RUMBO_MESSAGES(...)                                                                                  \
    const ::engine::MessageTable& Messages() const override {                                                \
        static const ::engine::MessageEntry kEntries[] = {__VA_ARGS__};                                      \
        static const ::engine::MessageTable kTable{kEntries, sizeof(kEntries) / sizeof(kEntries[0])};        \
        return kTable;                                                                                       \
    }
