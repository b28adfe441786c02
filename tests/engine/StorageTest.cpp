// Whole-file reads and replacements as a failing disk meets them, and the headless platform's way
// of making a disk fail.
#include "engine/Storage.h"
#include "engine/headless/HeadlessPlatform.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Storage, AReadGivesTheBytesOrAnErrorNumberAndNeverThrows) {
    test::TempFolder folder;
    // The length is given because the first byte is zero: built from the bare literal, the string
    // would end there and be empty.
    folder.Write("page.bin", std::string("\0\1\2", 3));
    std::filesystem::create_directory(folder.Path() / "folder");
    const kel::FileRead read = kel::ReadWholeFile(folder.Path() / "page.bin");
    EXPECT_EQ(read.data, (Bytes{0, 1, 2}));
    EXPECT_EQ(read.error, 0);
    folder.Write("empty.bin", "");
    EXPECT_EQ(kel::ReadWholeFile(folder.Path() / "empty.bin").data, Bytes{}) << "an empty file is data";
    // Three ways a read can fail: nothing at the path, a folder where a file is expected, and a
    // path that treats a file as a folder. Each must come back with its own error number and no
    // data.
    const struct {
        const char* name;
        int error;
    } failures[] = {{"missing.bin", ENOENT}, {"folder", EISDIR}, {"page.bin/below", ENOTDIR}};
    for (const auto& failure : failures) {
        const kel::FileRead bad = kel::ReadWholeFile(folder.Path() / failure.name);
        EXPECT_FALSE(bad.data) << failure.name;
        EXPECT_EQ(bad.error, failure.error) << failure.name;
    }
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
    // The second content is shorter than the first, so a leftover 3 at the end would show that the
    // old file had been written over in place.
    ASSERT_EQ(kel::ReplaceWholeFile(file, Bytes{4, 5}), 0);
    EXPECT_EQ(test::ReadFileBytes(file), (Bytes{4, 5}));
    // The parent folder does not exist, and it is not created on the way.
    EXPECT_EQ(kel::ReplaceWholeFile(folder.Path() / "no" / "save.bin", Bytes{1}), ENOENT);

    // The target is a folder with something inside, so the replacement must fail at the target
    // itself. The folder has to survive, and the temporary file beside it has to be cleaned up.
    std::filesystem::create_directories(folder.Path() / "taken" / "inside");
    EXPECT_EQ(kel::ReplaceWholeFile(folder.Path() / "taken", Bytes{1}), EISDIR) << "a folder is not replaced by a file";
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken" / "inside"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "taken.tmp")) << "the temporary file is gone";
}

TEST(Storage, TheHeadlessPlatformFailsTheFilesATestNames) {
    test::TempFolder folder;
    kel::HeadlessPlatform platform(folder.Path());
    folder.Write("data/save.bin", "old");
    folder.Write("data/memo0.bin", "page");
    const auto data = folder.Path() / "data";
    using Access = kel::HeadlessPlatform::FileAccess;

    // A fault belongs to one path and one kind of access. Reads of this file now fail, while
    // writing it and reading its neighbour still work.
    platform.SetFileFault(data / "save.bin", Access::Read, EIO);
    EXPECT_EQ(platform.ReadFile(data / "save.bin").error, EIO);
    EXPECT_FALSE(platform.ReadFile(data / "save.bin").data);
    EXPECT_EQ(platform.ReadFile(data / "memo0.bin").data, (Bytes{'p', 'a', 'g', 'e'})) << "only the file named";
    EXPECT_EQ(platform.ReplaceFile(data / "save.bin", Bytes{'n', 'e', 'w'}), 0) << "only reads";
    EXPECT_EQ(test::ReadFileBytes(data / "save.bin"), (Bytes{'n', 'e', 'w'}));

    // The trailing slash makes the fault cover what lies inside the folder. "datafile" begins with
    // the same letters but is not below "data/", so it can still be written.
    platform.SetFileFault(data.string() + "/", Access::Write, EROFS); // a read-only folder
    EXPECT_EQ(platform.ReplaceFile(data / "memo0.bin", Bytes{1}), EROFS);
    EXPECT_EQ(platform.ReplaceFile(data / "save.bin", Bytes{1}), EROFS);
    EXPECT_EQ(test::ReadFileBytes(data / "memo0.bin"), (Bytes{'p', 'a', 'g', 'e'})) << "the disk is untouched";
    EXPECT_EQ(platform.ReplaceFile(folder.Path() / "datafile", Bytes{1}), 0) << "a sibling whose name starts alike";

    // An error number of 0 lifts a fault. The folder is named here without its slash and the fault
    // is still found and removed.
    platform.SetFileFault(data, Access::Write, 0);
    platform.SetFileFault(data / "save.bin", Access::Read, 0);
    EXPECT_EQ(platform.ReplaceFile(data / "memo0.bin", Bytes{2}), 0) << "lifted";
    EXPECT_EQ(platform.ReadFile(data / "save.bin").error, 0);
}

} // namespace
