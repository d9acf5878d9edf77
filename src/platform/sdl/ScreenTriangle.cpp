/*
 * Uploads three corners once and draws them from a vertex array of their own; Init has to run
 * before Draw, with the same GL context current.
 */
#include "platform/sdl/ScreenTriangle.h"

#include "platform/sdl/Gl.h"

namespace platform::sdl {

ScreenTriangle::~ScreenTriangle() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void ScreenTriangle::Init() {
    // A second call keeps the existing objects instead of leaking them.
    if (vao_) return;
    const float corners[6] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

void ScreenTriangle::Draw() const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace platform::sdl
