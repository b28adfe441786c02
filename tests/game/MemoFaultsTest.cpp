// The memo files under faults: for each state of a page's file and of the disk, what the page
// shows, what is logged and told, and what is on the disk after saves with and without drawing on it.
#include "game/PlayScene.h"
#include "memo/Memo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Access = kel::HeadlessPlatform::FileAccess;

constexpr std::size_t kPageFileSize = 360u * 480u * 3u;
constexpr int kPage = 3;

// A whole page file of colours no brush has.
Bytes PatternFile() {
    Bytes file(kPageFileSize);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 7 % 253);
    }
    return file;
}

void Write(const std::filesystem::path& file, const Bytes& bytes) {
    ASSERT_EQ(kel::ReplaceWholeFile(file, bytes), 0);
}

struct MemoFaultCase {
    const char* what;
    // Puts page 3's file on the disk and the faults in place, before the game starts.
    std::function<void(const std::filesystem::path& file, kel::HeadlessPlatform&)> setUp;
    std::string logLine; // a part of the line logged while the pages are read; empty: nothing logged,
                         // else the player is told that the page's file could not be used
    bool pageFromFile;   // the page shows the file; otherwise it is blank
    bool writeFails;     // writing the page after drawing on it fails
    bool folderFails;    // so does every other write, from the first save on
};

// Test names show the case by its name.
void PrintTo(const MemoFaultCase& c, std::ostream* out) { *out << c.what; }

const MemoFaultCase kCases[] = {
    {"NoFile", [](const auto&, auto&) {}, "", false, false, false},
    {"AnInputError",
     [](const auto& file, auto& platform) {
         Write(file, PatternFile());
         platform.SetFileFault(file, Access::Read, EIO);
     },
     "Input/output error", false, false, false},
    {"NoPermission",
     [](const auto& file, auto& platform) {
         Write(file, PatternFile());
         platform.SetFileFault(file, Access::Read, EACCES);
     },
     "Permission denied", false, false, false},
    {"AFolder", [](const auto& file, auto&) { std::filesystem::create_directories(file / "x"); }, "Is a directory", false, true, false},
    {"OneByteShort", [](const auto& file, auto&) { Write(file, Bytes(kPageFileSize - 1, 9)); }, "has 518399 bytes", false, false, false},
    {"OneByteLong", [](const auto& file, auto&) { Write(file, Bytes(kPageFileSize + 1, 9)); },
     "too large (518401 bytes; at most 518400 are read)", false, false, false},
    {"AFullDisk",
     [](const auto& file, auto& platform) {
         Write(file, PatternFile());
         platform.SetFileFault(file, Access::Write, ENOSPC);
     },
     "", true, true, false},
    {"AReadOnlyFolder",
     [](const auto& file, auto& platform) {
         Write(file, PatternFile());
         platform.SetFileFault(file.parent_path(), Access::Write, EROFS);
     },
     "", true, true, true},
};

struct MemoFaults : test::PlaySceneTest, ::testing::WithParamInterface<MemoFaultCase> {
    std::filesystem::path File() { return data.Path() / ("memo" + std::to_string(kPage) + ".bin"); }
    void SaveAndClose() {
        Scene()->MemoPad()->OnButtonPush(4);
        ASSERT_TRUE(runner->RunUntil([&] { return !Scene()->IsMemoSaving(); }, 100));
        KelFile::WaitForAllJobs();
        runner->RunFrames(3);
    }
};

TEST_P(MemoFaults, ThePageAndTheFile) {
    const MemoFaultCase& c = GetParam();
    Enter(test::SaveWith({FLAG_ID_SCRIPT_001}), true, test::GameAssets(),
          [&](kel::HeadlessPlatform& platform) { c.setUp(File(), platform); });
    const Bytes before = test::ReadFileBytes(File());
    Memo& memo = *Scene()->MemoPad();
    const Memo::PixelArray blank = memo.GetBuffer(6);
    if (c.pageFromFile) {
        EXPECT_EQ(Memo::PageToFile(memo.GetBuffer(kPage)), PatternFile());
    } else {
        EXPECT_EQ(memo.GetBuffer(kPage), blank);
    }
    EXPECT_EQ(Logged("Memo file"), !c.logLine.empty());
    EXPECT_TRUE(c.logLine.empty() || Logged(c.logLine)) << c.logLine;
    if (!c.logLine.empty()) {
        CloseMessage("ST_ASSET001", "memo3.bin");
    }

    DrawOnMemoPage(0);
    SaveAndClose();
    if (c.folderFails) {
        CloseMessage("ST_FILE001");
    }
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_EQ(test::ReadFileBytes(File()), before) << "a page the player has not drawn on keeps its file";
    EXPECT_EQ(std::filesystem::is_directory(File()), c.what == std::string("AFolder"));

    DrawOnMemoPage(kPage);
    SaveAndClose();
    if (c.writeFails && !c.folderFails) {
        CloseMessage("ST_FILE001");
    }
    EXPECT_FALSE(Window().IsOpen()) << "the player is told once a run";
    if (c.writeFails) {
        EXPECT_EQ(test::ReadFileBytes(File()), before) << "the last complete file stays";
    } else {
        EXPECT_EQ(test::ReadFileBytes(File()), Memo::PageToFile(memo.GetBuffer(kPage))) << "drawn on, the page is written";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MemoFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MemoFaultCase>& param) { return std::string(param.param.what); });

} // namespace
