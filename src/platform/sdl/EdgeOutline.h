#pragma once
#include "platform/sdl/GlShader.h"
#include "platform/sdl/SceneDrawList.h"
#include "platform/sdl/ScreenTriangle.h"

#include <string>

namespace platform::sdl {

// Outlines found in the finished picture: the scene is drawn into a texture with its depth, then
// copied to the screen with a dark line wherever depth jumps (see Shaders::kEdgeFragment). One
// pass over the pixels instead of a second pass over every triangle: the cheaper way where
// triangles are dear, as on a software rasteriser.
class EdgeOutline {
public:
    EdgeOutline() = default;
    ~EdgeOutline();
    EdgeOutline(const EdgeOutline&) = delete;
    EdgeOutline& operator=(const EdgeOutline&) = delete;

    bool Init(GlShader::Dialect dialect, std::string& why);
    // The framebuffer to draw the scene into, sized to the screen; 0 when the driver cannot draw
    // off screen (logged once; the caller then draws outlines from the meshes).
    unsigned Target(int width, int height);
    // Copies the picture (width x height) to the default framebuffer (screenWidth x
    // screenHeight, scaled up smoothly when larger) with the lines, `lineWidth` pixels of the
    // picture wide; `strength` 0 leaves the lines out.
    void Compose(const SceneDrawList::View& view, int width, int height, int screenWidth, int screenHeight,
                 float lineWidth, float strength);

private:
    GlShader shader_;
    ScreenTriangle screen_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool smooth_ = false; // the picture's colour is sampled with a linear filter
    bool failed_ = false;
};

} // namespace platform::sdl
