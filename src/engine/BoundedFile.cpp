/*
 * Opens a file first and judges the open descriptor, so that the checks and the reading concern
 * the same file even if the path is replaced meanwhile. Read and Check share OpenChecked, whose
 * descriptor the caller must close; NotRegular looks at the path without opening it.
 */
#include "engine/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string Reason(int err) {
    // ENOTDIR means that a parent in the path is not a directory, as in "a.txt/b", so for the
    // caller the file is equally absent.
    if (err == ENOENT || err == ENOTDIR) return "no such file";
    return std::strerror(err);
}

std::string TooLarge(unsigned long long size, size_t maxBytes) {
    return "is too large (" + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes) + ")";
}

// Opens for reading without blocking and checks what was opened; -1 with `error` set otherwise.
int OpenChecked(const std::filesystem::path& path, size_t maxBytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = Reason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = Reason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        // Ruled out before the size test, because st_size says nothing useful about a pipe or
        // device. A file of exactly maxBytes passes that test.
        error = "is not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = TooLarge(static_cast<unsigned long long>(st.st_size), maxBytes);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

bool BoundedFile::Read(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                       std::string& error) {
    error.clear();
    const int fd = OpenChecked(path, maxBytes, error);
    if (fd < 0) return false;
    // A regular file: blocking reads are fine now.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the call before any data arrived, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // Only zero means the end; a shorter read than the buffer just continues the loop.
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        // It grew while we read it.
        if (data.size() > maxBytes) {
            error = TooLarge(data.size(), maxBytes);
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    // Assigned only on success, so a failed read leaves the caller's `out` as it was.
    out = std::move(data);
    return true;
}

std::string BoundedFile::Check(const std::filesystem::path& path, size_t maxBytes) {
    std::string error;
    const int fd = OpenChecked(path, maxBytes, error);
    if (fd >= 0) ::close(fd);
    return error;
}

std::string BoundedFile::NotRegular(const std::filesystem::path& path) {
    struct stat st {};
    // Follows symbolic links, so a link to a directory counts as a directory. A failed lookup
    // gives the same empty answer as a regular file.
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    return {};
}

} // namespace engine
