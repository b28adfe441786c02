// A session recorded headless replays to the same files, byte for byte: the recording keeps every
// position of a stroke and the session's frame times.
#include "app/RunLantern.h"
#include "support/PlayEntry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RecordReplay, ACurvedStrokeOnTheMemoPadReplaysToTheSameSaveAndMemoFiles) {
    test::TempFolder files;
    test::TempFolder recorded;
    test::TempFolder replayed;
    for (test::TempFolder* data : {&recorded, &replayed}) {
        test::WriteSave(*data, test::SaveWith({FLAG_ID_SCRIPT_001}));
    }
    // Into the house, open the memo pad, draw a curve on the first page, close the pad (which writes
    // the pages) and run on until the files are written. The taps come as soon as the scenes take
    // them at a tenth of a second a frame, so a replay at another frame time would miss them.
    files.Write("session.txt", "0 dt 0.1\n"
                               "15 tap Title/Continue\n"
                               "70 tap GameMain/Top/MemoBtn\n"
                               "90 down 200 500\n91 move 240 520\n92 move 260 560\n93 move 240 600\n94 up 200 620\n"
                               "95 dt 0.02\n"
                               "96 tap MemoPad/Panel/Tool4\n"
                               "130 end\n");
    const auto session = (files.Path() / "session.txt").string();
    const auto recording = (files.Path() / "recording.txt").string();
    ASSERT_EQ(test::RunLantern({"--headless", "--replay", session, "--record", recording, "--data-dir",
                                recorded.Path().string()}, files.Path() / "first.txt"),
              0);
    const std::string text = ReadText(recording);
    EXPECT_NE(text.find("\n0 seed "), std::string::npos) << "the recording draws from a seed of its own:\n" << text;
    for (const char* line : {"90 down 200 500\n", "91 move 240 520\n", "92 move 260 560\n", "93 move 240 600\n",
                             "94 up 200 620\n", "0 dt 0.1\n", "95 dt 0.02\n", "130 end\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    ASSERT_EQ(test::RunLantern({"--headless", "--replay", recording, "--data-dir", replayed.Path().string()},
                               files.Path() / "second.txt"),
              0);

    const auto bytes = [](const test::TempFolder& data, const std::string& name) {
        return test::ReadFileBytes(data.Path() / name);
    };
    EXPECT_NE(bytes(recorded, "memo0.bin"), bytes(recorded, "memo1.bin")) << "the stroke is on the first page";
    EXPECT_EQ(bytes(recorded, "memo0.bin").size(), 360u * 480u * 3u);
    for (const std::string name : {"save.bin", "memo0.bin", "memo1.bin", "memo9.bin"}) {
        EXPECT_EQ(bytes(recorded, name), bytes(replayed, name)) << name;
    }
}

TEST(RecordReplay, AReplayThatCannotBeReadEndsTheRunWithTheReason) {
    test::TempFolder files;
    std::filesystem::create_directory(files.Path() / "folder");
    for (const char* name : {"folder", "missing.txt"}) {
        const auto replay = (files.Path() / name).string();
        EXPECT_EQ(test::RunLantern({"--headless", "--replay", replay, "--data-dir", files.Path().string()},
                                   files.Path() / "out.txt"),
                  1)
            << name;
        EXPECT_NE(ReadText(files.Path() / "out.txt.log").find("cannot read " + replay + ": "), std::string::npos) << name;
    }
}

} // namespace
