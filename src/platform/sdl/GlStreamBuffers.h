#pragma once
#include <cstddef>
#include <initializer_list>

namespace platform::sdl {

// One attribute of an interleaved vertex: `components` values of `type` (a GL enum) at `offset`
// bytes into the vertex; `normalized` maps unsigned bytes to 0..1 (packed colours).
struct VertexAttribute {
    int components;
    unsigned type;
    bool normalized;
    std::size_t offset;
};

// A vertex array over a vertex and an index buffer that a renderer refills every frame (particles,
// trails, the interface), its attributes at locations 0, 1, ... in the order given. Owns the three
// GL objects; make it once the context exists.
class GlStreamBuffers {
public:
    GlStreamBuffers() = default;
    ~GlStreamBuffers();
    GlStreamBuffers(const GlStreamBuffers&) = delete;
    GlStreamBuffers& operator=(const GlStreamBuffers&) = delete;

    void Make(std::size_t stride, std::initializer_list<VertexAttribute> attributes);

    unsigned vao() const { return vao_; }
    unsigned vbo() const { return vbo_; }
    unsigned ibo() const { return ibo_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

} // namespace platform::sdl
