#pragma once
#include <type_traits>

namespace engine {

// The identity of a component class and of the component classes it derives from, fixed at
// compile time. Lookups compare these instead of casting at run time: "is this a T" is one
// comparison, whatever the depth of the class.
class ComponentType {
public:
    static constexpr int kMaxDepth = 8;

    // Component's own, the root of every chain.
    explicit constexpr ComponentType(const char* name) : name_(name), depth_(0) { chain_[0] = this; }
    // A class deriving from `base`. A reference, not a pointer tested against null: GCC's
    // UndefinedBehaviorSanitizer takes a static's address compared with null for no constant.
    constexpr ComponentType(const char* name, const ComponentType& base)
        : name_(name), depth_(base.depth_ + 1) {
        for (int i = 0; i <= base.depth_; ++i)
            chain_[i] = base.chain_[i];
        chain_[depth_] = this;
    }
    ComponentType(const ComponentType&) = delete;
    ComponentType& operator=(const ComponentType&) = delete;

    const char* name() const { return name_; }
    // 0 for Component itself.
    constexpr int depth() const { return depth_; }
    const ComponentType* base() const { return depth_ > 0 ? chain_[depth_ - 1] : nullptr; }
    // This class is `t` or derives from it.
    bool IsA(const ComponentType& t) const { return t.depth_ <= depth_ && chain_[t.depth_] == &t; }

    // A small dense number of this class, given on first use, for tables indexed by class.
    int slot() const { return slot_ >= 0 ? slot_ : AssignSlot(); }

private:
    int AssignSlot() const;

    const char* name_;
    int depth_;
    const ComponentType* chain_[kMaxDepth] = {}; // chain_[0] is Component's, chain_[depth_] this one
    mutable int slot_ = -1;
};

namespace detail {
// Finds, at compile time, the nearest declared component class that T derives from: every
// declaration adds an overload taking a pointer to its class, overload resolution prefers the
// most derived base, and NotSelf leaves T's own overload out.
template <class T> struct ComponentProbe {};
template <class C> struct NotSelf {
    template <class X>
    requires(!std::is_same_v<X, C>) NotSelf(ComponentProbe<X>) {}
};
template <class T>
using NearestDeclaredBase = decltype(RumboNearestComponent(static_cast<T*>(nullptr), ComponentProbe<T>{}));
} // namespace detail

} // namespace engine

// Declares a component class to the engine; every class derived from Component has one, first in
// its body:
//     class Door : public engine::Component {
//         RUMBO_COMPONENT(Door, engine::Component)
//     public:
//         ...
// `Base` is the component class it derives from directly. The engine checks both at compile time
// wherever the class is added or looked up: a class without its own declaration, or one that
// names the wrong base, does not build. Leaves the access as a class body starts (private).
#define RUMBO_COMPONENT(Name, Base)                                                                          \
public:                                                                                                      \
    using DeclaredComponent = Name;                                                                          \
    using DeclaredComponentBase = Base;                                                                      \
    static constexpr ::engine::ComponentType kComponentType{#Name, Base::kComponentType};                    \
    static_assert(Base::kComponentType.depth() + 1 < ::engine::ComponentType::kMaxDepth,                     \
                  "component classes nest too deep for the type index");                                     \
    friend Name* RumboNearestComponent(Name*, ::engine::detail::NotSelf<Name>);                              \
                                                                                                             \
private:
