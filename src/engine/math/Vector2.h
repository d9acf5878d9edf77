/*
 * Two-float value type whose length-based operations build on sqrMagnitude, so magnitude,
 * normalized, Distance and ClampMagnitude agree on what length means.
 */
#pragma once
#include <cmath>

namespace engine {

// Screen and stick vector: x right, y up.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A length of 1e-5 or less gives zero, which avoids dividing by zero, so callers must not
    // count on a unit-length result.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    // Equal means less than 1e-5 apart. This does not chain: 0, 0.000008 and 0.000016 on x match
    // their neighbours, yet the first and last differ.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-5f * 1e-5f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Comparing squares leaves short vectors untouched and without a square root. With
        // maxLength 2, (3, 4) has 25 > 4 and becomes (0.6, 0.8) * 2 = (1.2, 1.6).
        if (sq > maxLength * maxLength) return v.normalized() * maxLength;
        return v;
    }
};

inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

} // namespace engine
