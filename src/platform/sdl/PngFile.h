#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::sdl {

// RGBA8 images to PNG files (screenshots). No GL here, so it is tested on its own.
class PngFile {
public:
    // GL reads rows bottom-up; files store them top-down.
    static void FlipRows(std::vector<uint8_t>& rgba, int width, int height);
    // Makes the parent directory if needed. False with a reason on failure; nothing half-written
    // stays behind under the final name (the file is written aside and then renamed).
    static bool Write(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& why);
};

} // namespace platform::sdl
