/*
 * Reads the back buffer into memory as RGBA, makes it opaque, turns it upright and hands it to the
 * PNG writer.
 */
#include "platform/sdl/Screenshot.h"

#include "platform/sdl/PngFile.h"

#include "platform/sdl/Gl.h"

#include <vector>

namespace platform::sdl {

bool Screenshot::Capture(const std::filesystem::path& file, int width, int height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "the window has no size";
        return false;
    }
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    // glReadPixels delivers the bottom row first, while a PNG starts with the top row.
    PngFile::FlipRows(px, width, height);
    return PngFile::Write(file, width, height, px, why);
}

} // namespace platform::sdl
