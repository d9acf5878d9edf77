#pragma once

namespace platform::sdl {

// GLSL bodies (no version line: GlShader adds it). Only what GLSL 3.30 and GLSL ES 3.00 share:
// explicit attribute and output locations, texture(), no uniform blocks, no integer tricks.
struct Shaders {
    static const char* const kUiVertex;
    static const char* const kUiFragment;
    static const char* const kLitVertex;
    static const char* const kLitFragment;
    static const char* const kOutlineVertex;
    static const char* const kOutlineFragment;
    static const char* const kShadowVertex;
    static const char* const kShadowFragment;
    static const char* const kSkyVertex;
    static const char* const kSkyFragment;
    static const char* const kEffectVertex;
    static const char* const kEffectFragment;
    static const char* const kEdgeVertex;
    static const char* const kEdgeFragment;
};

} // namespace platform::sdl
