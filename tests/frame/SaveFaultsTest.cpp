// The save file under faults, from the boot to the title's saves: for each state of the file and
// the disk, what the player is told and what is on the disk afterwards.
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "support/GameHost.h"
#include "support/PlayEntry.h"
#include "text/KelLanguage.h"
#include "ui/TitleScene.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <optional>
#include <system_error>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Access = kel::HeadlessPlatform::FileAccess;

// A player's progress: the opening seen, a few rooms on, the music off.
SaveData Progress() {
    SaveData save = test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_BG028_ITEM_DOWN});
    save.BgNo = 30;
    save.bgm = false;
    return save;
}

Bytes BytesOf(const SaveData& save) { return SaveData::SaveDataToByte(save); }

SaveData OfVersion(int version) {
    SaveData save = Progress();
    save.version = version;
    return save;
}

SaveData WithJapanese(SaveData save) {
    save.langChange = KelLanguage::KEL_LANGUAGE_JA;
    return save;
}

const Bytes kShort(36, 7);

const char* const kSave = "save.bin";

struct SaveFaultCase {
    const char* what;
    // Puts the file on the disk and the faults in place, before the game starts.
    std::function<void(const std::filesystem::path& folder, kel::HeadlessPlatform&)> setUp;
    const char* bootMessage;       // the text id the boot shows; null: none
    std::string logLine;           // a part of a log line the run must have; empty: none
    bool notice;                   // the title's saves fail, and the player is told once
    std::optional<Bytes> saveFile; // save.bin at the end; none: a folder is still there
    std::optional<Bytes> brokenCopy;
};

// Test names show the case by its name.
void PrintTo(const SaveFaultCase& c, std::ostream* out) { *out << c.what; }

std::string Reason(int error) { return std::generic_category().message(error); }

void Write(const std::filesystem::path& file, const Bytes& bytes) { ASSERT_EQ(kel::ReplaceWholeFile(file, bytes), 0); }

void WriteProgress(const std::filesystem::path& folder) { Write(folder / kSave, BytesOf(Progress())); }

const SaveFaultCase kCases[] = {
    {"NoFile", [](const auto&, auto&) {}, nullptr, "", false, BytesOf(WithJapanese(SaveData{})), std::nullopt},
    {"NoPermission",
     [](const auto& dir, auto& platform) {
         WriteProgress(dir);
         platform.SetFileFault(dir / kSave, Access::Read, EACCES);
     },
     "ST_BOOT002", "Save file unreadable", false, BytesOf(Progress()), std::nullopt},
    {"AFolder", [](const auto& dir, auto&) { std::filesystem::create_directories(dir / kSave / "x"); }, "ST_BOOT002",
     "Is a directory", false, std::nullopt, std::nullopt},
    {"AnInputError",
     [](const auto& dir, auto& platform) {
         WriteProgress(dir);
         platform.SetFileFault(dir / kSave, Access::Read, EIO);
     },
     "ST_BOOT002", "Input/output error", false, BytesOf(Progress()), std::nullopt},
    {"AShortFile", [](const auto& dir, auto&) { Write(dir / kSave, kShort); }, "ST_BOOT001", "Save file damaged (36 bytes", false,
     BytesOf(WithJapanese(SaveData{})), kShort},
    {"AShortFileWhoseCopyFails",
     [](const auto& dir, auto& platform) {
         Write(dir / kSave, kShort);
         platform.SetFileFault(dir / GLOBAL_DATA_CONST::BROKEN_SAVE_DATA_FILE_NAME, Access::Write, ENOSPC);
     },
     "ST_BOOT002", "its copy failed", false, kShort, std::nullopt},
    {"AFullDisk",
     [](const auto& dir, auto& platform) {
         WriteProgress(dir);
         platform.SetFileFault(dir / kSave, Access::Write, ENOSPC);
     },
     nullptr, Reason(ENOSPC), true, BytesOf(WithJapanese(Progress())), std::nullopt},
    // A later game's save is never written over; an earlier one's is carried on in this format.
    {"ANewerVersion", [](const auto& dir, auto&) { Write(dir / kSave, BytesOf(OfVersion(SaveData::VERSION + 1))); },
     "ST_BOOT002", "newer than this game's", false, BytesOf(OfVersion(SaveData::VERSION + 1)), std::nullopt},
    {"AnOlderVersion", [](const auto& dir, auto&) { Write(dir / kSave, BytesOf(OfVersion(SaveData::VERSION - 1))); },
     nullptr, "", false, BytesOf(WithJapanese(Progress())), std::nullopt},
    {"AReadOnlyFolder",
     [](const auto& dir, auto& platform) {
         WriteProgress(dir);
         platform.SetFileFault(dir, Access::Write, EROFS);
     },
     nullptr, Reason(EROFS), true, BytesOf(WithJapanese(Progress())), std::nullopt},
};

struct SaveFaults : test::GameHostTest, ::testing::WithParamInterface<SaveFaultCase> {
    TitleScene* Title() { return test::FindComponent<TitleScene>(*runner, "Title"); }
    bool TitleWaits() { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }
    // A tap on the title's language switch, which saves at once; true when the player was told
    // that the save failed.
    bool SwitchLanguage() {
        EXPECT_TRUE(runner->Tap("Title/LangBtn"));
        KelFile::WaitForAllJobs();
        runner->RunFrames(3);
        return Window().IsOpen();
    }
};

TEST_P(SaveFaults, WhatThePlayerIsToldAndWhatStaysOnTheDisk) {
    const SaveFaultCase& c = GetParam();
    runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
    runner->Platform().SetSystemLanguage("en");
    runner->SetFrameTime(0.05f);
    c.setUp(data.Path(), runner->Platform());
    const auto before = test::ReadFileBytes(data.Path() / kSave);
    LoadHost();

    if (c.bootMessage) {
        CloseMessage(c.bootMessage);
    }
    ASSERT_TRUE(runner->RunUntil([&] { return TitleWaits(); }, 300));
    runner->RunFrames(12); // the fade-in
    EXPECT_FALSE(Window().IsOpen()) << "nothing more to tell at the title";
    if (!GlobalData::IsFlag(FLAG_ID_SCRIPT_001)) {
        ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    }
    // Switch to Japanese, back, and (with the disk mended) to Japanese again.
    EXPECT_EQ(SwitchLanguage(), c.notice);
    if (c.notice) {
        EXPECT_EQ(test::ReadFileBytes(data.Path() / kSave), before) << "the last complete file stays";
        EXPECT_FALSE(test::HasTemporaryFiles(data.Path()));
        CloseMessage("ST_FILE001");
    }
    EXPECT_FALSE(SwitchLanguage()) << "told once a run";
    runner->Platform().SetFileFault(data.Path(), Access::Write, 0);
    runner->Platform().SetFileFault(data.Path() / kSave, Access::Write, 0);
    EXPECT_FALSE(SwitchLanguage());
    EXPECT_TRUE(c.logLine.empty() || Logged(c.logLine)) << c.logLine;

    if (c.saveFile) {
        EXPECT_EQ(test::ReadFileBytes(data.Path() / kSave), *c.saveFile);
    } else {
        EXPECT_TRUE(std::filesystem::is_directory(data.Path() / kSave / "x"));
    }
    const auto broken = data.Path() / GLOBAL_DATA_CONST::BROKEN_SAVE_DATA_FILE_NAME;
    EXPECT_EQ(std::filesystem::exists(broken), c.brokenCopy.has_value());
    if (c.brokenCopy) {
        EXPECT_EQ(test::ReadFileBytes(broken), *c.brokenCopy);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SaveFaultCase>& param) { return std::string(param.param.what); });

} // namespace
