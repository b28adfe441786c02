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

    // The format this game writes; a record of a newer format is never read or written over.
    static constexpr int VERSION = 1000;

    int version = VERSION;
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
    // A record decoded from the bytes of a save file, with the version the file gives; none when
    // they are too few.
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
    struct StringData {
        std::string id;
        std::string data;
    };
    struct HelpStringData {
        int id;
        std::string data;
    };

    // The progress flags are the bits of the record's flag array; the game names them (FLAG_ID).
    // Bits outside the array (FLAG_ID_NON, -1) are never set.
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
