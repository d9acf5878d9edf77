/*
 * Records a vertex layout and its two buffers in one vertex array, once in Make, and deletes all
 * three in the destructor, which needs the GL context still current if Make ran.
 */
#include "platform/sdl/GlStreamBuffers.h"

#include "platform/sdl/Gl.h"

namespace platform::sdl {

GlStreamBuffers::~GlStreamBuffers() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

void GlStreamBuffers::Make(std::size_t stride, std::initializer_list<VertexAttribute> attributes) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is part of the vertex array's state, so the array has to be bound
    // first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    GLuint location = 0;
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, a.components, a.type, a.normalized ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(stride), reinterpret_cast<void*>(a.offset));
        ++location;
    }
    glBindVertexArray(0);
}

} // namespace platform::sdl
