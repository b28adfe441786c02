/*
 * Checks the data layer under the game: the save record's byte format, the flags and settings kept
 * in GlobalData, KelMain's number, byte and date helpers, and KelFile's background jobs. The
 * format tests compare with bytes written out by hand, so encoder and decoder cannot agree on the
 * same mistake unnoticed. GlobalData and KelFile keep static state, so their tests reset it or set
 * the data path before use. File results are read after WaitForAllJobs, because the work is done
 * on another thread.
 */
#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "frame/KelFile.h"
#include "frame/KelMain.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The layout, little-endian: version in bytes 0 to 3 (0xE8 + 3 * 256 = 1000), BgNo in 4 to 7, then
// one byte each for bgm, se, fps, the option bits and memoSave, 20 flag bytes from 13, and
// langChange in 33 to 36, where four 0xFF are -1. Together 13 + 20 + 4 = 37 bytes. Stored saves
// depend on these positions.
Bytes NewRecordBytes() {
    Bytes expected = {0xE8, 0x03, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0};
    expected.insert(expected.end(), 20, 0);
    expected.insert(expected.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    return expected;
}

TEST(SaveData, ANewRecordAndItsBytes) {
    const SaveData record;
    EXPECT_EQ(record.BgNo, 1);
    EXPECT_TRUE(record.bgm && record.se);
    EXPECT_EQ(record.fps, 1);
    EXPECT_EQ(record.langChange, -1);
    EXPECT_FALSE(record.scriptSkip || record.reserved || record.answer1 || record.answer2);
    EXPECT_EQ(SaveData::SaveDataToByte(record), NewRecordBytes());
    EXPECT_EQ(SaveData::SaveDataByteSize(), 37u);
}

// A file's bytes (changed from a new record's) and what reading and writing them again give.
struct FileCase {
    const char* what;
    std::function<void(Bytes&)> change;
    // Null means that the bytes must be refused; expectedWrite is then not looked at.
    std::function<void(const SaveData&)> check;
    std::function<void(Bytes&)> expectedWrite; // applied to the new record's bytes; null: none
};

TEST(SaveData, DecodesAndEncodesEveryEdgeOfTheFormat) {
    // Writing normalises some bytes: 0xFF in the options comes back as 0x17, the four bits that
    // have a meaning, and a 2 for music or effects comes back as 1. Bytes after the 37th are
    // dropped. Numbers out of range are kept, so limiting them is left to whoever uses the record.
    const FileCase cases[] = {
        {"every option bit set", [](Bytes& b) { b[11] = 0xFF; },
         [](const SaveData& d) { EXPECT_TRUE(d.answer1 && d.answer2 && d.scriptSkip && d.reserved); },
         [](Bytes& b) { b[11] = 0x17; }},
        {"music and effects stored as 2", [](Bytes& b) { b[8] = 2; b[9] = 2; },
         [](const SaveData& d) { EXPECT_TRUE(d.bgm && d.se); }, [](Bytes&) {}},
        {"another version", [](Bytes& b) { b[0] = 7; b[1] = 0; },
         [](const SaveData& d) { EXPECT_EQ(d.version, 7); }, [](Bytes& b) { b[0] = 7; b[1] = 0; }},
        {"40 bytes", [](Bytes& b) { b.insert(b.end(), {9, 9, 9}); b[4] = 12; },
         [](const SaveData& d) { EXPECT_EQ(d.BgNo, 12); }, [](Bytes& b) { b[4] = 12; }},
        {"out-of-range fields load as they are",
         [](Bytes& b) { b[4] = 0xFF; b[5] = 0xFF; b[6] = 0xFF; b[7] = 0x7F; b[10] = 200; b[33] = 99; b[34] = b[35] = b[36] = 0; },
         [](const SaveData& d) { EXPECT_EQ(d.BgNo, 0x7FFFFFFF); EXPECT_EQ(d.fps, 200); EXPECT_EQ(d.langChange, 99); },
         [](Bytes& b) { b[4] = 0xFF; b[5] = 0xFF; b[6] = 0xFF; b[7] = 0x7F; b[10] = 200; b[33] = 99; b[34] = b[35] = b[36] = 0; }},
        {"memo byte and flags carried through", [](Bytes& b) { b[12] = 0xAB; b[13 + 6] = 0x20; },
         [](const SaveData& d) { EXPECT_EQ(d.memoSave, 0xAB); }, [](Bytes& b) { b[12] = 0xAB; b[13 + 6] = 0x20; }},
        {"36 bytes", [](Bytes& b) { b.pop_back(); }, nullptr, nullptr},
        {"empty", [](Bytes& b) { b.clear(); }, nullptr, nullptr},
    };
    for (const FileCase& c : cases) {
        // Each case starts from a fresh record, so the changes of one do not reach the next.
        Bytes bytes = NewRecordBytes();
        c.change(bytes);
        const auto decoded = SaveData::SaveDataFromByte(bytes);
        if (!c.check) {
            EXPECT_EQ(decoded, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(decoded, nullptr) << c.what;
        c.check(*decoded);
        Bytes expected = NewRecordBytes();
        c.expectedWrite(expected);
        EXPECT_EQ(SaveData::SaveDataToByte(*decoded), expected) << c.what;
    }
    SaveData big;
    // fps is an int in memory but one byte in the file: 0x1234 loses its 0x12 and reads back as
    // 0x34.
    big.fps = 0x1234;
    EXPECT_EQ(SaveData::SaveDataFromByte(SaveData::SaveDataToByte(big))->fps, 0x34) << "the low 8 bits of fps";
}

TEST(SaveData, RandomBytesNeverCrash) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 59 and start over, so sizes on both sides of 37 are met several
        // times. Length alone decides whether the bytes are accepted.
        Bytes bytes(static_cast<std::size_t>(round % 60));
        for (auto& b : bytes) {
            // The unsigned arithmetic wraps by design, and the top byte is taken because the low
            // bits of such a generator repeat after short cycles.
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        const auto decoded = SaveData::SaveDataFromByte(bytes);
        EXPECT_EQ(decoded != nullptr, bytes.size() >= 37);
        if (decoded) {
            EXPECT_EQ(SaveData::SaveDataToByte(*decoded).size(), 37u);
        }
    }
}

// Resetting on both sides keeps a test from seeing the flags of an earlier one and from leaving
// its own behind.
struct GlobalDataTest : ::testing::Test {
    void SetUp() override { GlobalData::ResetForTests(); }
    void TearDown() override { GlobalData::ResetForTests(); }
};

TEST_F(GlobalDataTest, FlagsAreBitsOfTheFlagBytes) {
    EXPECT_FALSE(GlobalData::IsFlag(FLAG_ID_NON));
    GlobalData::SetFlag(FLAG_ID_NON);
    EXPECT_EQ(SaveData::SaveDataToByte(GlobalData::GetSaveData()), NewRecordBytes()) << "setting no flag changes nothing";
    GlobalData::SetFlag(FLAG_ID_CLEAR);
    EXPECT_EQ(FLAG_ID_CLEAR, 53);
    // The byte is 53 / 8 = 6 and the bit is the remainder, 5.
    EXPECT_EQ(GlobalData::GetSaveData().flag[6], 1 << 5) << "flag 53 is bit 5 of byte 6";
    EXPECT_TRUE(GlobalData::IsFlag(53));
    EXPECT_FALSE(GlobalData::IsFlag(52));
    // Saves hold flags by number, so inserting an id in the middle would give old files' bits
    // another meaning. These fixed values catch such a shift.
    EXPECT_EQ(FLAG_ID_SCRIPT_SP_002, 90);
    EXPECT_EQ(FLAG_ID_BG029_ITEM_UP2, 78);
    EXPECT_EQ(FLAG_MAX, 91);
}

TEST_F(GlobalDataTest, ResetStartsTheProgressOverAndKeepsTheSettings) {
    GlobalData::SetBgNo(30);
    // Flags 3 and 88 lie in bytes 0 and 11, so clearing just the start of the array would be
    // noticed.
    GlobalData::SetFlag(3);
    GlobalData::SetFlag(88);
    GlobalData::SetBGM(false);
    GlobalData::SetFps(3);
    GlobalData::SetLangChange(0);
    GlobalData::SetScriptSkipFlag(true);
    GlobalData::ResetSaveData();
    const SaveData& data = GlobalData::GetSaveData();
    EXPECT_EQ(data.BgNo, 1);
    EXPECT_TRUE(std::all_of(data.flag.begin(), data.flag.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(data.bgm);
    EXPECT_EQ(data.fps, 3);
    EXPECT_EQ(data.langChange, 0);
    EXPECT_TRUE(data.scriptSkip);
}

TEST(KelMain, NumbersBitsAndLittleEndianBytes) {
    // The arguments are number, digits and base. Short numbers are padded with zeros, one too
    // large for its digits becomes the largest that fits (1234 in three digits gives 999), and no
    // digits give an empty string.
    EXPECT_EQ(KelMain::KelNumberString(5, 3, 10), "005");
    EXPECT_EQ(KelMain::KelNumberString(1234, 3, 10), "999");
    EXPECT_EQ(KelMain::KelNumberString(7, 0, 10), "");
    EXPECT_EQ(KelMain::KelNumberString(255, 2, 16), "ff");
    EXPECT_EQ(KelMain::KelNumberString(5, 4, 2), "0101");
    const Bytes ff = {0xFF, 0xFF, 0xFF, 0x01};
    // Two and three bytes are read as unsigned: 0xFFFF is 65535, not -1. The fourth byte is the
    // highest, hence 0x01FFFFFF for the int.
    EXPECT_EQ(KelMain::GetByteToShort(ff, 0), 65535);
    EXPECT_EQ(KelMain::GetByteTo3Byte(ff, 0), 16777215);
    EXPECT_EQ(KelMain::GetByteToInt(ff, 0), 0x01FFFFFF);
    Bytes out(4);
    KelMain::SetByteFromInt(out, -2, 0);
    EXPECT_EQ(out, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    std::vector<int> words(2, 0);
    // Each int holds 32 bits, so bit 33 is bit 1 of the second word, whose value is 2. A negative
    // index reads as not set.
    KelMain::SetBitArray(words, 33);
    EXPECT_EQ(words[1], 2);
    EXPECT_TRUE(KelMain::GetBitArray(words, 33));
    KelMain::UnsetBitArray(words, 33);
    EXPECT_FALSE(KelMain::GetBitArray(words, 33));
    EXPECT_FALSE(KelMain::GetBitArray(words, -1));
}

TEST(KelMain, AddDaysCountsWholeAndPartDaysAcrossMonthsAndLeapDays) {
    using namespace std::chrono;
    // Noon makes half days cross a date line: 1.5 days on is midnight at the start of 1 March,
    // after the leap day, and 59.5 days back is midnight on 31 December.
    const sys_time<system_clock::duration> noon = sys_days{2024y / February / 28} + 12h;
    const struct {
        double days;
        sys_time<system_clock::duration> expected;
    } cases[] = {
        {0, noon},
        {1, sys_days{2024y / February / 29} + 12h},
        {1.5, sys_days{2024y / March / 1}},
        {0.25, noon + 6h},
        {-59.5, sys_days{2023y / December / 31}},
        {366, sys_days{2025y / February / 28} + 12h},
        {1.0 / 86'400'000, noon + 1ms},
    };
    for (const auto& c : cases) {
        // The comparison is exact, so 1 / 86'400'000 of a day has to come out as 1 ms with no
        // floating-point remainder.
        EXPECT_EQ(KelMain::KelAddDays(noon, c.days), c.expected) << c.days << " days";
    }
}

TEST(KelFile, WritesInRequestOrderAndReadersNeverSeeAShortFile) {
    test::TempFolder folder;
    KelFile::SetPersistentDataPath(folder.Path());
    const auto path = folder.Path() / "save.bin";
    {
        // A whole file must be there before the reader starts, or its first reads would find none
        // and count as bad.
        KelFile first;
        first.SaveFileData("save.bin", SaveData::SaveDataToByte(SaveData{}));
        KelFile::WaitForAllJobs();
        EXPECT_TRUE(first.IsEnd());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> bad{0};
    // Reads without pause while the 60 writes go on. A file that is missing for a moment counts as
    // bad just like a short one, so each write has to replace the old file in one step.
    std::thread reader([&] {
        while (!stop) {
            const Bytes bytes = test::ReadFileBytes(path);
            bad += bytes.size() != 37;
            ++reads;
        }
    });
    std::vector<std::unique_ptr<KelFile>> jobs;
    for (int room = 1; room <= 60; ++room) {
        SaveData record;
        record.BgNo = room;
        // The jobs are kept in the vector so that each can still be asked for its end after the
        // wait.
        jobs.push_back(std::make_unique<KelFile>());
        jobs.back()->SaveFileData("save.bin", SaveData::SaveDataToByte(record));
    }
    KelFile::WaitForAllJobs();
    // Stopped after the last write, so the reader covers all of them. The join must come before
    // the counters are judged and before the locals the thread refers to go away.
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bad.load(), 0) << "a reader saw something other than a whole file";
    EXPECT_EQ(SaveData::SaveDataFromByte(test::ReadFileBytes(path))->BgNo, 60) << "the last request is what stays";
    for (const auto& job : jobs) {
        EXPECT_TRUE(job->IsEnd());
    }
    EXPECT_FALSE(test::HasTemporaryFiles(folder.Path()));
}

TEST(KelFile, ReadsPublishTheirDataAndFailuresEndTheirJobsWithTheReason) {
    // Clears a write failure that an earlier test may have left, since TakeFirstWriteFailure is
    // checked below.
    KelFile::ResetForTests();
    test::TempFolder folder;
    KelFile::SetPersistentDataPath(folder.Path());
    folder.Write("memo3.bin", "abc");
    std::filesystem::create_directory(folder.Path() / "save.bin");
    folder.Write("memo4.bin", "abcd");
    KelFile read;
    // The second argument is the most bytes accepted: a file of exactly 3 is read, one of 4 is
    // refused whole and not cut short.
    read.LoadFileData("memo3.bin", 3);
    KelFile tooLarge;
    tooLarge.LoadFileData("memo4.bin", 3);
    KelFile missing;
    missing.LoadFileData("nothing.bin", 3);
    KelFile aFolder;
    aFolder.LoadFileData("save.bin", 3); // once an exception on the worker that ended the game
    // The reads must be over before the data path is changed below.
    KelFile::WaitForAllJobs();
    // Three reads have failed by now, but failed reads do not count as write failures.
    EXPECT_FALSE(KelFile::TakeFirstWriteFailure()) << "nothing has failed to be written";
    KelFile unwritable;
    // Missing parent folders are not created, so the write ends with ENOENT.
    KelFile::SetPersistentDataPath(folder.Path() / "no" / "such" / "folder");
    unwritable.SaveFileData("save.bin", {1, 2, 3});
    KelFile::WaitForAllJobs();
    ASSERT_TRUE(read.IsEnd());
    EXPECT_EQ(read.GetData(), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(read.GetError(), 0);
    ASSERT_TRUE(tooLarge.IsEnd());
    EXPECT_FALSE(tooLarge.GetData().has_value());
    EXPECT_EQ(tooLarge.ErrorText(), (folder.Path() / "memo4.bin").string() + ": too large (4 bytes; at most 3 are read)");
    EXPECT_TRUE(missing.IsEnd());
    EXPECT_FALSE(missing.GetData().has_value());
    EXPECT_TRUE(missing.IsMissing());
    ASSERT_TRUE(aFolder.IsEnd());
    EXPECT_FALSE(aFolder.GetData().has_value());
    EXPECT_FALSE(aFolder.IsMissing()) << "a folder in the way is a fault, not a first run";
    EXPECT_NE(aFolder.ErrorText().find("Is a directory"), std::string::npos) << aFolder.ErrorText();
    EXPECT_TRUE(unwritable.IsEnd());
    EXPECT_EQ(unwritable.GetError(), ENOENT);
    EXPECT_TRUE(KelFile::TakeFirstWriteFailure());
    EXPECT_FALSE(KelFile::TakeFirstWriteFailure()) << "told once a run";
    KelFile::ResetForTests();
}

} // namespace
