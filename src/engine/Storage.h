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
    // For a file too large to take (EFBIG): the bytes it holds, at least.
    std::uintmax_t size = 0;
};

// The largest asset file the game reads: far more than any it ships (the largest is about 1 MiB),
// little enough that reading and parsing it cannot exhaust memory.
constexpr std::size_t ASSET_FILE_BYTES_MAX = 16u << 20;

// Reads a whole regular file of at most `maxBytes` bytes. Never throws and never waits on anything
// but the disk: only a regular file is opened (a link is followed to it), without blocking, and its
// size is checked before anything is allocated. Every failure is an error number: ENOENT (no such
// file), EACCES, EISDIR (a folder), ENODEV (a FIFO, device or socket), EFBIG (more than `maxBytes`,
// with the size found), EIO or ENOMEM.
FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces a file with `data` so that a crash at any moment leaves either the old file or the new
// one, never a part: writes a new temporary file of a name no other file has beside it (NAME.XXXXXX.tmp,
// created with O_EXCL and O_NOFOLLOW, readable by the owner only), flushes it to the disk, renames it
// over the old one and flushes the folder. A link in the target's place is replaced by the file, never
// followed. 0 on success; otherwise the system's error number, and the old file is as it was.
int ReplaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// Whether `name` is one that ReplaceWholeFile gives its temporary files.
bool IsTemporaryFileName(const std::string& name);
// Removes the temporary files that writes cut short (by a crash or a kill) left in `folder`. Only the
// one game that holds the folder's lock may do it: another game's write may be under way.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder);

// Creates `folder` and every missing folder above it, each open to its owner only (0700), so that no
// other user can plant files in it; folders that are there already are left as they are. 0 or the
// system's error number.
int CreatePrivateFolder(const std::filesystem::path& folder);

// The advisory lock that keeps a data folder to one game at a time, held while the object lives (the
// system drops it when the process ends, however it ends).
class FolderLock {
public:
    enum class STATE { HELD, TAKEN_BY_ANOTHER, UNAVAILABLE };
    explicit FolderLock(const std::filesystem::path& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    STATE State() const { return m_state; }
    // Why the lock could not be had at all (a read-only folder, say), as an error number.
    int Error() const { return m_error; }
    const std::filesystem::path& File() const { return m_file; }

    static constexpr const char* FILE_NAME = "lantern.lock";

private:
    std::filesystem::path m_file;
    int m_fd = -1;
    STATE m_state = STATE::UNAVAILABLE;
    int m_error = 0;
};

// The system's write call, or a stand-in that fails the way a disk can (for tests).
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);
// Writes every byte to `fd`, going on after short writes and interrupted calls. 0 or the error
// number.
int WriteFully(int fd, std::span<const std::uint8_t> data, WriteCall write = ::write);

// "path: reason" for a log line; for a file too large, with its size and the limit.
std::string FileErrorText(const std::filesystem::path& path, int error, std::uintmax_t size = 0, std::size_t maxBytes = 0);

} // namespace kel
