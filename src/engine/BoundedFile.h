#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reads a whole file the game was pointed at, safely: opened without blocking (a FIFO would wait
// for a writer for ever), checked to be a regular file, and read only up to a limit (a device
// such as /dev/zero never ends). Errors are one phrase to follow the file name: "no such file",
// "is a directory", "is not a regular file", "is too large (... bytes, at most ...)", or the
// system's reason.
class BoundedFile {
public:
    // The file's bytes in `out`; false with `error` set otherwise.
    static bool Read(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                     std::string& error);
    // The same checks without reading: empty when the file can be read, else the phrase.
    static std::string Check(const std::filesystem::path& path, size_t maxBytes);
    // Why an existing path is not a regular file ("is a directory", "is not a regular file"), or
    // empty (also when nothing is there). For files the game writes: opening a FIFO blocks.
    static std::string NotRegular(const std::filesystem::path& path);
};

} // namespace engine
