#pragma once
#include <filesystem>
#include <string>

namespace platform::sdl {

// Reads the frame just drawn (the default framebuffer's back buffer, before the swap) and writes
// it as a PNG. Alpha is written opaque: the screen has none.
class Screenshot {
public:
    static bool Capture(const std::filesystem::path& file, int width, int height, std::string& why);
};

} // namespace platform::sdl
