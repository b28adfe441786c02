#include "Storage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <random>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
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

// 0 for a regular file; what it is instead, as an error number.
int RegularFileError(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return 0;
    }
    return S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Looked at before it is opened, so that opening a device has no effect of its own; and again
    // once open, for what may have taken its place in between.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {std::nullopt, errno};
    }
    if (const int error = RegularFileError(status)) {
        return {std::nullopt, error};
    }
    const Descriptor fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        return {std::nullopt, errno};
    }
    if (::fstat(fd.Get(), &status) != 0) {
        return {std::nullopt, errno};
    }
    if (const int error = RegularFileError(status)) {
        return {std::nullopt, error};
    }
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(status.st_size, 0));
    if (size > maxBytes) {
        return {std::nullopt, EFBIG, size};
    }
    // One byte more than the limit is asked for, so that a file that grew since is seen to be too large.
    std::vector<std::uint8_t> bytes(std::min<std::uintmax_t>(size, maxBytes) + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                return {std::nullopt, EFBIG, filled};
            }
            bytes.resize(std::min(maxBytes + 1, filled * 2));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {std::nullopt, errno};
        }
        if (n == 0) {
            bytes.resize(filled);
            return {std::move(bytes), 0};
        }
        filled += static_cast<std::size_t>(n);
    }
}

constexpr char TEMPORARY_SUFFIX[] = ".tmp";
constexpr std::size_t TEMPORARY_TAG_LENGTH = 6;

// A name beside `path` that no file is likely to have, and that IsTemporaryFileName knows.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string tag(TEMPORARY_TAG_LENGTH, 'x');
    for (char& c : tag) {
        c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return path.string() + "." + tag + TEMPORARY_SUFFIX;
}

// A new temporary file beside `path`, open for writing; -1 with errno set when none can be made.
int CreateTemporaryFile(const std::filesystem::path& path, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryNameFor(path);
        // A planted link or file of that name makes this fail: nothing is written through it.
        const int fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    try {
        return ReadRegularFile(path, maxBytes);
    } catch (const std::bad_alloc&) {
        return {std::nullopt, ENOMEM}; // more than the memory left is no data either
    } catch (const std::length_error&) {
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
    std::filesystem::path temporary;
    int error = 0;
    {
        const Descriptor fd(CreateTemporaryFile(path, temporary));
        if (fd.Get() < 0) {
            return errno;
        }
        error = WriteFully(fd.Get(), data);
        if (error == 0) {
            error = SyncRetrying(fd.Get());
        }
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename reaches the disk only with the folder.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const Descriptor folderFd(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (folderFd.Get() >= 0) {
        SyncRetrying(folderFd.Get());
    }
    return 0;
}

bool IsTemporaryFileName(const std::string& name) {
    constexpr std::size_t suffix = sizeof TEMPORARY_SUFFIX - 1;
    constexpr std::size_t tail = 1 + TEMPORARY_TAG_LENGTH + suffix; // ".XXXXXX.tmp"
    if (name.size() <= tail || !name.ends_with(TEMPORARY_SUFFIX) || name[name.size() - tail] != '.') {
        return false;
    }
    const auto tag = std::string_view(name).substr(name.size() - tail + 1, TEMPORARY_TAG_LENGTH);
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        // A link of such a name is removed, never followed.
        if (IsTemporaryFileName(entry.path().filename().string()) && !entry.is_directory(ignored) &&
            !std::filesystem::is_directory(entry.symlink_status(ignored))) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

int CreatePrivateFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& step : folder) {
        partial /= step;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        return errno;
    }
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

FolderLock::FolderLock(const std::filesystem::path& folder) : m_file(folder / FILE_NAME) {
    m_fd = OpenRetrying(m_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    int result = 0;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = STATE::HELD;
    } else if (errno == EWOULDBLOCK) {
        m_state = STATE::TAKEN_BY_ANOTHER;
    } else {
        m_error = errno;
    }
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // drops the lock
    }
}

std::string FileErrorText(const std::filesystem::path& path, int error, std::uintmax_t size, std::size_t maxBytes) {
    switch (error) {
    case ENODEV: return path.string() + ": not a regular file (a FIFO, a device or a socket)";
    case EFBIG:
        if (size > 0 && maxBytes > 0) {
            return path.string() + ": too large (" + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) +
                   " are read)";
        }
        break;
    default: break;
    }
    return path.string() + ": " + std::generic_category().message(error);
}

} // namespace kel
