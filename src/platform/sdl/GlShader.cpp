/*
 * Compiles a vertex and a fragment body into a linked program and sets its uniforms by name. Build
 * puts the dialect's prefix before each body and replaces the held program only after a successful
 * link, so a failed rebuild leaves the earlier one usable. The setters find locations through
 * Uniform, which caches them for the current program. They write to whichever program GL has in
 * use, so Use must come before them.
 */
#include "platform/sdl/GlShader.h"

#include "platform/sdl/Gl.h"

#include <vector>

namespace platform::sdl {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte is kept, so an object without a log still gives a terminated, empty
    // string.
    std::vector<char> buf(size_t(len > 1 ? len : 1));
    if (program)
        glGetProgramInfoLog(object, GLsizei(buf.size()), nullptr, buf.data());
    else
        glGetShaderInfoLog(object, GLsizei(buf.size()), nullptr, buf.data());
    std::string s(buf.data());
    // One screenful is enough to find the fault; the rest is usually a cascade.
    if (s.size() > 800) s = s.substr(0, 800) + "...";
    return s;
}

// Returns a shader the caller must delete, or 0 with `why` filled and nothing left to free.
GLuint Compile(GLenum kind, const std::string& source, std::string& why) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        why = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

std::string GlShader::Prefix(Dialect dialect, bool fragment) {
    // GLSL ES fragment shaders have no default precision for float or sampler2DShadow, so it must
    // be declared. The version line has to come first in the source, which is why a body must not
    // carry its own.
    if (dialect == Dialect::Es300)
        return fragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                        : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

bool GlShader::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     Dialect dialect, std::string& why) {
    std::string err;
    GLuint vs = Compile(GL_VERTEX_SHADER, Prefix(dialect, false) + std::string(vertexBody), err);
    // The fragment stage is skipped when the vertex stage failed, so `err` holds the first
    // failure. On either failure `fs` is 0, and only `vs` can need deleting.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, Prefix(dialect, true) + std::string(fragmentBody), err) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        why = std::string(name) + " " + err;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        why = std::string(name) + " link: " + InfoLog(p, true);
        glDeleteProgram(p);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program, so those cached for the previous one must not be
    // reused.
    uniforms_.clear();
    return true;
}

void GlShader::Use() const {
    glUseProgram(program_);
}

int GlShader::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name);
    // A result of -1 is cached too, so a missing uniform costs one driver query rather than one
    // per call.
    uniforms_.emplace(name, loc);
    return loc;
}

void GlShader::Set(const char* name, int v) {
    glUniform1i(Uniform(name), v);
}
void GlShader::Set(const char* name, float v) {
    glUniform1f(Uniform(name), v);
}
void GlShader::Set(const char* name, float x, float y) {
    glUniform2f(Uniform(name), x, y);
}
void GlShader::Set(const char* name, float x, float y, float z) {
    glUniform3f(Uniform(name), x, y, z);
}
void GlShader::Set(const char* name, float x, float y, float z, float w) {
    glUniform4f(Uniform(name), x, y, z, w);
}
void GlShader::SetMat4(const char* name, const float* m) {
    // GL_FALSE means no transpose: `m` is 16 floats, column by column, as glm stores them.
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, m);
}

} // namespace platform::sdl
