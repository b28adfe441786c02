#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelJsonFile;

// The reference canvas of the game, in units.
enum GLOBAL_DATA_DEFINE {
    STANDARD_WIDTH = 540,
    STANDARD_HEIGHT = 960,
};

struct GLOBAL_DATA_CONST {
    static constexpr const char* SAVE_DATA_FILE_NAME = "save.bin";
    // Where the bytes of a damaged save are kept before a new game replaces it (the last one only).
    static constexpr const char* BROKEN_SAVE_DATA_FILE_NAME = "save.bin.broken";
    // Capacity of the progress flag bit array, in bits (20 bytes).
    static constexpr int FLAG_MAX = 160;
    // The game's page in the app store (the review prompt opens it); from the config file.
    static std::string REVIEW_SITE;
};

// The save record: progress, room, settings and the player's language choice.
struct SaveData {
    static constexpr std::size_t FLAG_BYTES = GLOBAL_DATA_CONST::FLAG_MAX / 8;

    int version = 1000;
    int BgNo = 1;
    std::array<std::uint8_t, FLAG_BYTES> flag{};
    bool bgm = true;
    bool se = true;
    bool reserved = false;
    int langChange = -1;
    bool answer1 = false;
    bool answer2 = false;
    bool scriptSkip = false;
    std::uint8_t memoSave = 0;
    int fps = 1;

    static std::vector<std::uint8_t> SaveDataToByte(const SaveData& data);
    // A record decoded from the bytes of a save file; none when they are too few.
    static std::unique_ptr<SaveData> SaveDataFromByte(const std::vector<std::uint8_t>& bin);
    static void SetByteFromInt(std::vector<std::uint8_t>& bin, int value, std::size_t pos);
    static int SetByteToInt(const std::vector<std::uint8_t>& bin, std::size_t pos);
    static constexpr std::size_t SaveDataByteSize() { return 4 + 4 + 1 + 1 + 1 + 1 + 1 + FLAG_BYTES + 4; }
    // The most bytes a save file may hold to be read (a disk block): the record and what a later
    // version may add after it. A larger file is no save of this game and is not read at all.
    static constexpr std::size_t SAVE_FILE_BYTES_MAX = 4096;
};

// The game state that outlives every scene: the save record and the string tables.
class GlobalData {
public:
    enum FLAG_ID {
        FLAG_ID_NON = -1,
        FLAG_ID_BG057_CLEAR = 0,
        FLAG_ID_BG028_OPEN_DOWN = 1,
        FLAG_ID_BG028_ITEM_DOWN = 2,
        FLAG_ID_BG010_SET_ITEM = 3,
        FLAG_ID_BG056_CLEAR = 4,
        FLAG_ID_BG028_OPEN_CENTER = 5,
        FLAG_ID_BG028_ITEM_CENTER = 6,
        FLAG_ID_BG055_CLEAR = 7,
        FLAG_ID_BG028_OPEN_UP = 8,
        FLAG_ID_BG028_ITEM_UP = 9,
        FLAG_ID_BG004_SET_ITEM1 = 10,
        FLAG_ID_BG004_SET_ITEM2 = 11,
        FLAG_ID_BG053_CLEAR = 12,
        FLAG_ID_BG028_OPEN_LEFT_UP = 13,
        FLAG_ID_BG028_ITEM_LEFT_UP = 14,
        FLAG_ID_BG023_SET_ITEM1 = 15,
        FLAG_ID_BG062_CLEAR = 16,
        FLAG_ID_BG029_OPEN_DOWN = 17,
        FLAG_ID_BG029_ITEM_DOWN = 18,
        FLAG_ID_BG020_SET_ITEM = 19,
        FLAG_ID_BG052_CLEAR = 20,
        FLAG_ID_BG054_CLEAR = 21,
        FLAG_ID_BG028_OPEN_RIGHT_UP = 22,
        FLAG_ID_BG028_ITEM_RIGHT_UP = 23,
        FLAG_ID_BG023_SET_ITEM2 = 24,
        FLAG_ID_BG060_CLEAR = 25,
        FLAG_ID_BG029_OPEN_UP = 26,
        FLAG_ID_BG029_ITEM_UP = 27,
        FLAG_ID_BG061_CLEAR = 28,
        FLAG_ID_BG029_OPEN_CENTER = 29,
        FLAG_ID_BG029_ITEM_CENTER = 30,
        FLAG_ID_BG066_CLEAR = 31,
        FLAG_ID_BG032_OPEN_LEFT_DOWN = 32,
        FLAG_ID_BG032_ITEM_LEFT_DOWN = 33,
        FLAG_ID_BG058_CLEAR = 34,
        FLAG_ID_BG029_OPEN_LEFT_UP = 35,
        FLAG_ID_BG029_ITEM_LEFT_UP = 36,
        FLAG_ID_BG023_SET_ITEM3 = 37,
        FLAG_ID_BG064_CLEAR = 38,
        FLAG_ID_BG032_OPEN_LEFT_UP = 39,
        FLAG_ID_BG032_ITEM_LEFT_UP = 40,
        FLAG_ID_BG059_CLEAR = 41,
        FLAG_ID_BG029_OPEN_RIGHT_UP = 42,
        FLAG_ID_BG029_ITEM_RIGHT_UP = 43,
        FLAG_ID_BG065_CLEAR = 44,
        FLAG_ID_BG032_OPEN_RIGHT_UP = 45,
        FLAG_ID_BG032_ITEM_RIGHT_UP = 46,
        FLAG_ID_BG067_CLEAR = 47,
        FLAG_ID_BG032_OPEN_RIGHT_DOWN = 48,
        FLAG_ID_BG032_ITEM_RIGHT_DOWN = 49,
        FLAG_ID_BG041_SET_ITEM1 = 50,
        FLAG_ID_BG041_SET_ITEM2 = 51,
        FLAG_ID_BG063_CLEAR = 52,
        FLAG_ID_CLEAR = 53,
        FLAG_ID_BG068_CLEAR = 54,
        FLAG_ID_BG028_OPEN_UP2 = 55,
        FLAG_ID_BG028_ITEM_UP2 = 56,
        FLAG_ID_BG069_CLEAR = 57,
        FLAG_ID_BG028_OPEN_CENTER2 = 58,
        FLAG_ID_BG028_ITEM_CENTER2 = 59,
        FLAG_ID_BG070_CLEAR = 60,
        FLAG_ID_BG028_OPEN_DOWN2 = 61,
        FLAG_ID_BG028_ITEM_DOWN2 = 62,
        FLAG_ID_BG071_CLEAR = 63,
        FLAG_ID_BG029_OPEN_LEFT_UP2 = 64,
        FLAG_ID_BG029_ITEM_LEFT_UP2 = 65,
        FLAG_ID_BG072_CLEAR = 66,
        FLAG_ID_BG029_OPEN_RIGHT_UP2 = 67,
        FLAG_ID_BG029_ITEM_RIGHT_UP2 = 68,
        FLAG_ID_BG073_CLEAR = 69,
        FLAG_ID_BG029_OPEN_CENTER2 = 70,
        FLAG_ID_BG029_ITEM_CENTER2 = 71,
        FLAG_ID_BG074_CLEAR = 72,
        FLAG_ID_BG029_OPEN_DOWN2 = 73,
        FLAG_ID_BG029_ITEM_DOWN2 = 74,
        FLAG_ID_BG075_CLEAR = 75,
        FLAG_ID_BG032_OPEN_RIGHT_UP2 = 76,
        FLAG_ID_BG032_ITEM_RIGHT_UP2 = 77,
        FLAG_ID_BG029_ITEM_UP2 = 78,
        FLAG_ID_BG042_SET_ITEM = 79,
        FLAG_ID_BG042_ITEM = 80,
        FLAG_ID_BG009_ITEM = 81,
        FLAG_ID_BG051_ITEM = 82,
        FLAG_ID_SCRIPT_001 = 83,
        FLAG_ID_SCRIPT_002 = 84,
        FLAG_ID_SCRIPT_003 = 85,
        FLAG_ID_SCRIPT_004 = 86,
        FLAG_ID_SCRIPT_005 = 87,
        FLAG_ID_SCRIPT_006 = 88,
        FLAG_ID_SCRIPT_SP_001 = 89,
        FLAG_ID_SCRIPT_SP_002 = 90,
        FLAG_MAX = 91,
    };

    struct StringData {
        std::string id;
        std::string data;
    };
    struct HelpStringData {
        int id;
        std::string data;
    };

    static void SetFlag(int no);
    static bool IsFlag(int no);
    static int GetBgNo() { return g_saveData.BgNo; }
    static void SetBgNo(int no) { g_saveData.BgNo = no; }
    static bool GetBGM() { return g_saveData.bgm; }
    static void SetBGM(bool bgm) { g_saveData.bgm = bgm; }
    static bool GetSE() { return g_saveData.se; }
    static void SetSE(bool se) { g_saveData.se = se; }
    static int GetFps() { return g_saveData.fps; }
    static void SetFps(int fps) { g_saveData.fps = fps; }
    static void SetScriptSkipFlag(bool skip) { g_saveData.scriptSkip = skip; }
    static bool IsScriptSkip() { return g_saveData.scriptSkip; }
    static void SetLangChange(int lang) { g_saveData.langChange = lang; }
    static bool IsLangChange() { return g_saveData.langChange != -1; }
    static int GetLangChange() { return g_saveData.langChange; }
    // Starts the progress over: room 1, no flags; settings and carried fields stay.
    static void ResetSaveData();
    static std::vector<std::uint8_t> GetSaveBin() { return SaveData::SaveDataToByte(g_saveData); }
    static void SetSaveData(const SaveData& data) { g_saveData = data; }
    static const SaveData& GetSaveData() { return g_saveData; }
    // Set when the save file exists but could not be read: for the rest of the run it is left as it
    // is, so that the progress in it is never written over by a new game.
    static void LockSaveFile() { g_saveFileLocked = true; }
    static bool IsSaveFileLocked() { return g_saveFileLocked; }

    // The main string table ("string").
    static void Init();
    static bool IsLoad();
    // The main table finished loading but could not be read or parsed.
    static bool IsLoadFailed();
    static std::string GetStringData(const std::string& id);
    static std::string GetHelpStringData(int no);
    static void ChangeLanguage(int lang);

    // Everything back to the state of a new process (for tests).
    static void ResetForTests();

private:
    static void SplitStrings();

    static SaveData g_saveData;
    static bool g_saveFileLocked;
    static std::unique_ptr<KelJsonFile> g_stringDataFile;
    static std::unique_ptr<KelJsonFile> g_stringDataFileTaihi;
    static std::vector<StringData> g_stringData;
    static std::vector<HelpStringData> g_helpStringData;
    static bool g_loadFailureLogged;
};
