/*
 * Encodes RGBA8 pixels as PNG through stb, whose output goes by callback into a stdio file. Write
 * checks the buffer, creates the directory, fills a sibling file ending in .part and renames it to
 * the final name only once encoding and closing have succeeded. It does not flip rows, so a caller
 * with bottom-up pixels runs FlipRows first.
 */
#include "platform/sdl/PngFile.h"

#include "engine/BoundedFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::sdl {
namespace {

void AppendToFile(void* context, void* data, int size) {
    std::FILE* f = static_cast<std::FILE*>(context);
    if (size > 0) std::fwrite(data, 1, size_t(size), f);
}

} // namespace

void PngFile::FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t row = size_t(width) * 4;
    // A buffer too short for the stated size is left untouched, as is a single row, which has
    // nothing to swap with.
    if (width <= 0 || height <= 1 || rgba.size() < row * size_t(height)) return;
    std::vector<uint8_t> tmp(row);
    // Stops at the middle: with height 5, rows 0 and 4 swap, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * size_t(y);
        uint8_t* b = rgba.data() + row * size_t(height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool PngFile::Write(const std::filesystem::path& file, int width, int height,
                    const std::vector<uint8_t>& rgba, std::string& why) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        why = "no image to write";
        return false;
    }
    std::error_code ec;
    // An error here is not reported at once: if the directory is missing, fopen below fails and
    // gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path part = file;
    part += ".part";
    // The PNG is renamed over what is there: only ever a file, never a FIFO or a device.
    for (const auto& p : {file, part})
        if (std::string notRegular = engine::BoundedFile::NotRegular(p); !notRegular.empty()) {
            why = "cannot write " + file.string() + ": " + p.filename().string() + " " + notRegular;
            return false;
        }
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        why = "cannot write " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    int ok = stbi_write_png_to_func(AppendToFile, f, width, height, 4, rgba.data(), width * 4);
    // fclose flushes what stdio still buffers, so a full disk may show up only here.
    bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        why = "cannot write " + file.string();
        std::filesystem::remove(part, ec);
        return false;
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        why = "cannot write " + file.string() + " (" + ec.message() + ")";
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace platform::sdl
