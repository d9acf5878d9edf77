#pragma once

namespace platform::sdl {

// One triangle that covers the whole viewport (clip-space corners (-1,-1), (3,-1), (-1,3)), for
// passes that shade every pixel once: the sky, the outline composite. A single triangle instead
// of a quad has no seam along the diagonal to shade twice.
class ScreenTriangle {
public:
    ScreenTriangle() = default;
    ScreenTriangle(const ScreenTriangle&) = delete;
    ScreenTriangle& operator=(const ScreenTriangle&) = delete;
    ~ScreenTriangle();

    // Needs a current GL context; vertex attribute 0 carries the clip-space position.
    void Init();
    void Draw() const;

private:
    unsigned vao_ = 0, vbo_ = 0;
};

} // namespace platform::sdl
