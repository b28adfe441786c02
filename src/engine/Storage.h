#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace kel {

// What a whole-file read gave: the bytes, or none and the system's error number (ENOENT when there
// is no such file, which is the one failure a game may take for "nothing saved yet").
struct FileRead {
    std::optional<std::vector<std::uint8_t>> data;
    int error = 0;
};

// Reads a whole file. Never throws: no file, no permission, a folder in its place or an input error
// all come back as an error number.
FileRead ReadWholeFile(const std::filesystem::path& path);

// Replaces a file with `data` so that a crash at any moment leaves either the old file or the new
// one, never a part: writes a temporary file beside it, flushes it to the disk, renames it over the
// old one and flushes the folder. 0 on success; otherwise the system's error number, and the old
// file is as it was.
int ReplaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// The system's write call, or a stand-in that fails the way a disk can (for tests).
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);
// Writes every byte to `fd`, going on after short writes and interrupted calls. 0 or the error
// number.
int WriteFully(int fd, std::span<const std::uint8_t> data, WriteCall write = ::write);

// "path: reason" for a log line.
std::string FileErrorText(const std::filesystem::path& path, int error);

} // namespace kel
