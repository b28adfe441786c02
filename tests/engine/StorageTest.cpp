// Whole-file reads and replacements as a failing disk and a hostile folder meet them, data folders
// and their lock, and the headless platform's way of making a disk fail.
#include "engine/Storage.h"
#include "engine/headless/HeadlessPlatform.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Only a regular file within its limit is read; everything else is an error number, at once: a FIFO
// with no writer, a link to an endless device or a file of gigabytes neither blocks nor is read.
TEST(Storage, AReadTakesOnlyARegularFileWithinItsLimitAndNeverWaits) {
    test::TempFolder folder;
    const auto at = [&](const char* name) { return folder.Path() / name; };
    folder.Write("page.bin", std::string("\0\1\2", 3));
    folder.Write("empty.bin", "");
    std::filesystem::create_directory(at("folder"));
    std::filesystem::create_symlink(at("page.bin"), at("link.bin"));
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", at("zero"));
    folder.Write("huge", "");
    ASSERT_EQ(::truncate(at("huge").c_str(), std::int64_t{3} << 30), 0); // 3 GB, sparse
    const struct {
        const char* name;
        std::size_t limit;
        std::optional<Bytes> data;
        int error;
        std::uintmax_t size;
    } cases[] = {
        {"page.bin", 3, Bytes{0, 1, 2}, 0, 0},
        {"empty.bin", 3, Bytes{}, 0, 0}, // an empty file is data
        {"link.bin", 3, Bytes{0, 1, 2}, 0, 0}, // a link is followed to its file
        {"page.bin", 2, std::nullopt, EFBIG, 3},
        {"huge", 4096, std::nullopt, EFBIG, std::uintmax_t{3} << 30},
        {"missing.bin", 3, std::nullopt, ENOENT, 0},
        {"folder", 3, std::nullopt, EISDIR, 0},
        {"page.bin/below", 3, std::nullopt, ENOTDIR, 0},
        {"fifo", 3, std::nullopt, ENODEV, 0},
        {"zero", 4096, std::nullopt, ENODEV, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const kel::FileRead read = kel::ReadWholeFile(at(c.name), c.limit);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_EQ(read.data, c.data);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.size, c.size);
    }
    EXPECT_EQ(kel::FileErrorText("save.bin", EFBIG, 5000, 4096), "save.bin: too large (5000 bytes; at most 4096 are read)");
    EXPECT_EQ(kel::FileErrorText("save.bin", ENODEV), "save.bin: not a regular file (a FIFO, a device or a socket)");
}

// A stand-in for write(2) that takes at most 3 bytes a call and is interrupted before every other
// call, as a slow or signalled disk can be.
Bytes g_written;
// Odd calls fail and even calls write. The 11 bytes below go out as 3, 3, 3 and 2, so they take
// eight calls, four of them interrupted.
int g_calls = 0;
ssize_t ShortAndInterrupted(int, const void* buffer, std::size_t count) {
    if (++g_calls % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    const std::size_t n = std::min<std::size_t>(count, 3);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    g_written.insert(g_written.end(), bytes, bytes + n);
    return static_cast<ssize_t>(n);
}
// Reports success without taking a byte. A writer that simply tried again would never finish.
ssize_t TakesNothing(int, const void*, std::size_t) { return 0; }

TEST(Storage, WritesGoOnAfterShortWritesAndInterruptionsAndStopAtAFullDisk) {
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(kel::WriteFully(-1, data, ShortAndInterrupted), 0);
    EXPECT_EQ(g_written, data);
    EXPECT_EQ(kel::WriteFully(-1, data, TakesNothing), EIO) << "no progress is an error, not a loop";
    // Writes to this Linux device fail as if the disk were full. On a system without it the open
    // fails and the check is skipped.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full >= 0) {
        EXPECT_EQ(kel::WriteFully(full, data), ENOSPC);
        ::close(full);
    }
}

TEST(Storage, AFailedReplacementLeavesWhatWasThere) {
    test::TempFolder folder;
    const auto file = folder.Path() / "save.bin";
    ASSERT_EQ(kel::ReplaceWholeFile(file, Bytes{1, 2, 3}), 0);
    ASSERT_EQ(kel::ReplaceWholeFile(file, Bytes{4, 5}), 0);
    EXPECT_EQ(test::ReadFileBytes(file), (Bytes{4, 5}));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(kel::ReplaceWholeFile(folder.Path() / "no" / "save.bin", Bytes{1}), ENOENT);

    std::filesystem::create_directories(folder.Path() / "taken" / "inside");
    EXPECT_EQ(kel::ReplaceWholeFile(folder.Path() / "taken", Bytes{1}), EISDIR) << "a folder is not replaced by a file";
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken" / "inside"));
    EXPECT_FALSE(test::HasTemporaryFiles(folder.Path())) << "the temporary file is gone";
}

// Files are written only where they belong: a link planted where the temporary file used to be, or
// in the target's place, is never written through; the target link is replaced by the file.
TEST(Storage, AReplacementNeverWritesThroughALink) {
    test::TempFolder folder;
    const auto at = [&](const char* name) { return folder.Path() / name; };
    folder.Write("victim", "keep");
    std::filesystem::create_symlink(at("victim"), at("save.bin.tmp"));
    std::filesystem::create_symlink(at("victim"), at("memo0.bin"));
    ASSERT_EQ(kel::ReplaceWholeFile(at("save.bin"), Bytes{1, 2}), 0);
    ASSERT_EQ(kel::ReplaceWholeFile(at("memo0.bin"), Bytes{3}), 0);
    EXPECT_EQ(test::ReadFileBytes(at("victim")), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(test::ReadFileBytes(at("save.bin")), (Bytes{1, 2}));
    EXPECT_FALSE(std::filesystem::is_symlink(at("memo0.bin")));
    EXPECT_EQ(test::ReadFileBytes(at("memo0.bin")), (Bytes{3}));
    EXPECT_TRUE(std::filesystem::is_symlink(at("save.bin.tmp"))) << "a name the game does not use is left alone";
}

// What a killed write leaves behind is cleared by the next game that holds the folder; nothing else.
TEST(Storage, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
    test::TempFolder folder;
    for (const char* name : {"save.bin.a1B2c3.tmp", "memo4.bin.ZZZZZZ.tmp", "save.bin", "save.bin.tmp", "notes.x1y2z3.txt",
                             "save.bin.a1-2c3.tmp"}) {
        folder.Write(name, "x");
    }
    std::filesystem::create_directory(folder.Path() / "kept.abcdef.tmp");
    kel::RemoveLeftoverTemporaryFiles(folder.Path());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.abcdef.tmp", "notes.x1y2z3.txt", "save.bin", "save.bin.a1-2c3.tmp",
                                              "save.bin.tmp"}));
}

// New data folders are the user's alone whatever the umask; one that is there keeps its own.
TEST(Storage, DataFoldersAreMadeForTheirOwnerOnly) {
    test::TempFolder folder;
    const mode_t mask = ::umask(0);
    const int made = kel::CreatePrivateFolder(folder.Path() / "a" / "b");
    ::umask(mask);
    ASSERT_EQ(made, 0);
    for (const auto& path : {folder.Path() / "a", folder.Path() / "a" / "b"}) {
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_all) << path;
    }
    std::filesystem::permissions(folder.Path() / "a", std::filesystem::perms::all);
    EXPECT_EQ(kel::CreatePrivateFolder(folder.Path() / "a" / "b"), 0);
    EXPECT_EQ(std::filesystem::status(folder.Path() / "a").permissions(), std::filesystem::perms::all);
    folder.Write("file", "");
    EXPECT_EQ(kel::CreatePrivateFolder(folder.Path() / "file"), ENOTDIR);
}

// One game per data folder: the lock is had once, again when its holder lets it go, and not at all
// through a link planted in its place.
TEST(Storage, AFolderLockIsHeldByOneAtATime) {
    test::TempFolder folder;
    using STATE = kel::FolderLock::STATE;
    {
        const kel::FolderLock first(folder.Path());
        EXPECT_EQ(first.State(), STATE::HELD);
        EXPECT_EQ(kel::FolderLock(folder.Path()).State(), STATE::TAKEN_BY_ANOTHER);
    }
    EXPECT_EQ(kel::FolderLock(folder.Path()).State(), STATE::HELD) << "let go with its holder";
    test::TempFolder other;
    other.Write("victim", "");
    std::filesystem::create_symlink(other.Path() / "victim", other.Path() / kel::FolderLock::FILE_NAME);
    const kel::FolderLock planted(other.Path());
    EXPECT_EQ(planted.State(), STATE::UNAVAILABLE);
    EXPECT_EQ(planted.Error(), ELOOP);
}

TEST(Storage, TheHeadlessPlatformFailsTheFilesATestNames) {
    test::TempFolder folder;
    kel::HeadlessPlatform platform(folder.Path());
    folder.Write("data/save.bin", "old");
    folder.Write("data/memo0.bin", "page");
    const auto data = folder.Path() / "data";
    using Access = kel::HeadlessPlatform::FileAccess;

    platform.SetFileFault(data / "save.bin", Access::Read, EIO);
    EXPECT_EQ(platform.ReadFile(data / "save.bin", 16).error, EIO);
    EXPECT_FALSE(platform.ReadFile(data / "save.bin", 16).data);
    EXPECT_EQ(platform.ReadFile(data / "memo0.bin", 16).data, (Bytes{'p', 'a', 'g', 'e'})) << "only the file named";
    EXPECT_EQ(platform.ReplaceFile(data / "save.bin", Bytes{'n', 'e', 'w'}), 0) << "only reads";
    EXPECT_EQ(test::ReadFileBytes(data / "save.bin"), (Bytes{'n', 'e', 'w'}));

    platform.SetFileFault(data.string() + "/", Access::Write, EROFS); // a read-only folder
    EXPECT_EQ(platform.ReplaceFile(data / "memo0.bin", Bytes{1}), EROFS);
    EXPECT_EQ(platform.ReplaceFile(data / "save.bin", Bytes{1}), EROFS);
    EXPECT_EQ(test::ReadFileBytes(data / "memo0.bin"), (Bytes{'p', 'a', 'g', 'e'})) << "the disk is untouched";
    EXPECT_EQ(platform.ReplaceFile(folder.Path() / "datafile", Bytes{1}), 0) << "a sibling whose name starts alike";

    platform.SetFileFault(data, Access::Write, 0);
    platform.SetFileFault(data / "save.bin", Access::Read, 0);
    EXPECT_EQ(platform.ReplaceFile(data / "memo0.bin", Bytes{2}), 0) << "lifted";
    EXPECT_EQ(platform.ReadFile(data / "save.bin", 16).error, 0);
}

} // namespace
