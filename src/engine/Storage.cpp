/*
 * Reads whole files into memory and replaces them by way of a temporary file, using POSIX calls.
 * Errors travel as errno values, with 0 for success, and calls interrupted by a signal are
 * repeated. ReplaceWholeFile writes, syncs and renames in that order, so the target name holds
 * either the old data or the complete new data.
 */
#include "Storage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <new>
#include <stdexcept>
#include <system_error>

namespace kel {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// O_CLOEXEC keeps the descriptor from leaking into programs started with exec. `mode` matters only
// with O_CREAT.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int SyncRetrying(int fd) {
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

FileRead ReadOpenFile(const std::filesystem::path& path) {
    const Descriptor fd(OpenRetrying(path.c_str(), O_RDONLY));
    if (fd.Get() < 0) {
        return {std::nullopt, errno};
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        return {std::nullopt, errno};
    }
    // A folder can be opened for reading, so it is turned away here.
    if (S_ISDIR(status.st_mode)) {
        return {std::nullopt, EISDIR};
    }
    std::vector<std::uint8_t> bytes;
    // The size is only a hint that saves reallocations. The loop reads to the end, so a file that
    // grows or reports size 0 is still read fully.
    if (status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::uint8_t buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {std::nullopt, errno};
        }
        if (n == 0) {
            // An empty file gives an empty vector, not nullopt.
            return {std::move(bytes), 0};
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

} // namespace

FileRead ReadWholeFile(const std::filesystem::path& path) {
    try {
        return ReadOpenFile(path);
    } catch (const std::bad_alloc&) {
        return {std::nullopt, ENOMEM}; // a file larger than memory is no data either
    } catch (const std::length_error&) {
        // Thrown when the reported size exceeds what a vector can hold.
        return {std::nullopt, EFBIG};
    }
}

// A write may take fewer bytes than asked: if 4096 of 10000 are taken, the next call starts at
// 4096 and asks for 5904.
int WriteFully(int fd, std::span<const std::uint8_t> data, WriteCall write) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            return EIO; // a write that takes nothing would loop for ever
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

int ReplaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    // Beside the target, because rename cannot cross file systems. The name is fixed, so one path
    // must have one writer at a time.
    const std::filesystem::path temporary = path.string() + ".tmp";
    int error = 0;
    {
        const Descriptor fd(OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        if (fd.Get() < 0) {
            return errno;
        }
        error = WriteFully(fd.Get(), data);
        if (error == 0) {
            // Synced before the rename, or a crash could leave the target name on data that never
            // reached the disk.
            error = SyncRetrying(fd.Get());
        }
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        // The target still has its old content.
        return error;
    }
    // The rename reaches the disk only with the folder.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    // The new file is already in place, so a failure to open or sync the folder does not change
    // the result.
    const Descriptor folderFd(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (folderFd.Get() >= 0) {
        SyncRetrying(folderFd.Get());
    }
    return 0;
}

// `error` is an errno value, as returned by the functions above.
std::string FileErrorText(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::generic_category().message(error);
}

} // namespace kel
