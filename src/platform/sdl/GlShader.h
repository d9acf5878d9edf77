#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::sdl {

// One linked GL program. Shader bodies are written once, in the part of GLSL 3.30 that GLSL ES 3.00
// also accepts (explicit locations for inputs and outputs, no uniform blocks, no fixed-function
// names); the version line and precision defaults are prepended here, per target.
class GlShader {
public:
    enum class Dialect { Desktop330, Es300 };

    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with the compiler's log in `why` (first lines only).
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
               Dialect dialect, std::string& why);
    static std::string Prefix(Dialect dialect, bool fragment);

    void Use() const;
    unsigned id() const { return program_; }
    // -1 for a uniform the program does not have (GL ignores writes to -1).
    int Uniform(const char* name);

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, float x, float y);
    void Set(const char* name, float x, float y, float z);
    void Set(const char* name, float x, float y, float z, float w);
    void SetMat4(const char* name, const float* m);

private:
    unsigned program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

} // namespace platform::sdl
