/*
 * Keeps the save record and the string tables in static members and converts the record to and
 * from its fixed byte layout. Init starts loading the table; IsLoad, which has to be polled, takes
 * the finished file over and has SplitStrings sort its texts into general ones by id and help ones
 * by number. ChangeLanguage repeats that split from the file kept, without loading again. Lookups
 * search the split lists, so they find nothing until IsLoad has once returned true.
 */
#include "GlobalData.h"

#include "KelMain.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "text/KelJsonFile.h"
#include "text/KelLanguage.h"

#include <algorithm>

std::string GLOBAL_DATA_CONST::REVIEW_SITE;

SaveData GlobalData::g_saveData;
bool GlobalData::g_saveFileLocked = false;
// Holds the table from Init until IsLoad moves it to the next member; null afterwards, and kept
// here when loading failed.
std::unique_ptr<KelJsonFile> GlobalData::g_stringDataFile;
std::unique_ptr<KelJsonFile> GlobalData::g_stringDataFileTaihi;
std::vector<GlobalData::StringData> GlobalData::g_stringData;
std::vector<GlobalData::HelpStringData> GlobalData::g_helpStringData;
bool GlobalData::g_loadFailureLogged = false;

namespace {

// The save record's layout, one line a field with its offset: writing and reading both go through
// this one list, so the two cannot disagree.
template <class Record, class Io> void SaveRecordFields(Record& r, Io& io) {
    io.Int(r.version, 0);
    io.Int(r.BgNo, 4);
    io.Bool(r.bgm, 8);
    io.Bool(r.se, 9);
    io.Byte(r.fps, 10); // its low 8 bits
    // Four switches share byte 11, each with its own mask: answer1 and scriptSkip alone set give 1
    // + 4 = 5.
    io.Bit(r.answer1, 11, 1);
    io.Bit(r.answer2, 11, 2);
    io.Bit(r.scriptSkip, 11, 4);
    io.Bit(r.reserved, 11, 16);
    io.Byte(r.memoSave, 12);
    io.Bytes(r.flag, 13);
    io.Int(r.langChange, 13 + SaveData::FLAG_BYTES);
}

struct RecordWriter {
    std::vector<std::uint8_t>& bin;
    void Int(int value, std::size_t at) { SaveData::SetByteFromInt(bin, value, at); }
    void Bool(bool value, std::size_t at) { bin[at] = value ? 1 : 0; }
    template <class T> void Byte(T value, std::size_t at) { bin[at] = static_cast<std::uint8_t>(value & 0xFF); }
    // Ors into the byte to keep the bits written before it, so the buffer has to start zeroed.
    void Bit(bool value, std::size_t at, std::uint8_t mask) { bin[at] = static_cast<std::uint8_t>(bin[at] | (value ? mask : 0)); }
    template <class A> void Bytes(const A& bytes, std::size_t at) { std::copy(bytes.begin(), bytes.end(), bin.begin() + static_cast<std::ptrdiff_t>(at)); }
};

struct RecordReader {
    const std::vector<std::uint8_t>& bin;
    void Int(int& value, std::size_t at) { value = SaveData::SetByteToInt(bin, at); }
    void Bool(bool& value, std::size_t at) { value = bin[at] != 0; }
    template <class T> void Byte(T& value, std::size_t at) { value = static_cast<T>(bin[at]); }
    void Bit(bool& value, std::size_t at, std::uint8_t mask) { value = (bin[at] & mask) != 0; }
    template <class A> void Bytes(A& bytes, std::size_t at) {
        std::copy_n(bin.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), bytes.begin());
    }
};

} // namespace

std::vector<std::uint8_t> SaveData::SaveDataToByte(const SaveData& data) {
    std::vector<std::uint8_t> bin(SaveDataByteSize(), 0);
    RecordWriter writer{bin};
    SaveRecordFields(data, writer);
    return bin;
}

std::unique_ptr<SaveData> SaveData::SaveDataFromByte(const std::vector<std::uint8_t>& bin) {
    // The readers index without checks, so this test is what keeps them in bounds. A longer input
    // passes and its extra bytes are ignored; the version is decoded but not judged here.
    if (bin.size() < SaveDataByteSize()) {
        return nullptr;
    }
    auto data = std::make_unique<SaveData>();
    RecordReader reader{bin};
    SaveRecordFields(*data, reader);
    return data;
}

void SaveData::SetByteFromInt(std::vector<std::uint8_t>& bin, int value, std::size_t pos) {
    KelMain::SetByteFromInt(bin, value, pos);
}

int SaveData::SetByteToInt(const std::vector<std::uint8_t>& bin, std::size_t pos) {
    return KelMain::GetByteToInt(bin, pos);
}

void GlobalData::SetFlag(int no) { KelMain::SetBitArray(g_saveData.flag.data(), g_saveData.flag.size(), no); }

bool GlobalData::IsFlag(int no) { return KelMain::GetBitArray(g_saveData.flag.data(), g_saveData.flag.size(), no); }

// Only the room and the flags change, in memory; writing the record out is left to the caller.
void GlobalData::ResetSaveData() {
    g_saveData.BgNo = 1;
    g_saveData.flag.fill(0);
}

void GlobalData::Init() {
    // Only the texts the game can show: the device language's, and the Japanese the title's switch
    // turns to (with the English that fills their gaps).
    const int device = KelLanguage::GetOriginalLang();
    // A device language outside the name table falls back to English instead of indexing past its
    // end.
    const std::string deviceCode = device >= 0 && device < KelLanguage::KEL_LANGUAGE_COUNT ? KelLanguage::name[device] : "EN";
    g_stringDataFile = std::make_unique<KelJsonFile>("string", std::vector<std::string>{deviceCode, "JA"});
    g_loadFailureLogged = false;
}

// Rebuilds both lists in the current language. The kept file must be set, and KelLanguage must
// already hold the new language, because the column and the fonts are chosen by its name.
void GlobalData::SplitStrings() {
    // The texts are drawn with the fonts and rules of their language.
    if (kel::Engine* engine = kel::Engine::Current()) {
        engine->Fonts().SetLanguage(KelLanguage::GetLanguageName());
    }
    kel::DevLog("Texts in " + KelLanguage::GetLanguageName());
    g_stringData.clear();
    g_helpStringData.clear();
    const auto ids = g_stringDataFileTaihi->GetIdArray();
    const auto texts = g_stringDataFileTaihi->GetTextColumn(KelLanguage::GetLanguageName());
    // The lists were cleared above, so a table without ids or without this language's column
    // leaves them empty.
    if (!ids || !texts) {
        return;
    }
    for (std::size_t i = 0; i < ids->size(); ++i) {
        const std::string& id = (*ids)[i];
        // For example "ST_HELP012" gives "012" and is stored as number 12, while "ST_HELP12" has
        // only two digits and is dropped. The prefix is 7 characters long, so substr cannot start
        // past the end of the id.
        if (id.rfind("ST_HELP", 0) == 0) {
            // The help number is the three digits after "ST_HELP"; an id without them is skipped.
            const std::string number = id.substr(7, 3);
            if (number.size() == 3 && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                g_helpStringData.push_back({std::stoi(number), (*texts)[i]});
            }
        } else {
            g_stringData.push_back({id, (*texts)[i]});
        }
    }
}

bool GlobalData::IsLoad() {
    // The second test covers a table already taken over that gave no general texts: it still
    // counts as loaded.
    if (!g_stringData.empty() || (g_stringDataFileTaihi && !g_stringDataFile)) {
        return true;
    }
    if (!g_stringDataFile || !g_stringDataFile->IsReadEnd()) {
        return false;
    }
    if (!g_stringDataFile->HasData()) {
        // Nothing can be shown without the table: say so once, and never report it loaded.
        if (!g_loadFailureLogged) {
            g_loadFailureLogged = true;
            kel::DevLog("String table \"string\" could not be loaded; the game cannot go on");
        }
        return false;
    }
    // Moved before the split, which reads the kept file; the null left behind is also what the
    // test at the top relies on.
    g_stringDataFileTaihi = std::move(g_stringDataFile);
    SplitStrings();
    return true;
}

// Stays true on later calls, since IsLoad never moves a file without data.
bool GlobalData::IsLoadFailed() { return g_stringDataFile && g_stringDataFile->IsReadEnd() && !g_stringDataFile->HasData(); }

std::string GlobalData::GetStringData(const std::string& id) {
    // The first entry with the id wins, and an unknown id gives an empty string.
    for (const StringData& entry : g_stringData) {
        if (entry.id == id) {
            return entry.data;
        }
    }
    return {};
}

std::string GlobalData::GetHelpStringData(int no) {
    for (const HelpStringData& entry : g_helpStringData) {
        if (entry.id == no) {
            return entry.data;
        }
    }
    return {};
}

void GlobalData::ChangeLanguage(int lang) {
    SetLangChange(lang);
    // Has to come before the split, which asks KelLanguage for the language; before the table is
    // loaded the choice is just stored, and the first split uses it.
    KelLanguage::ChangeLang(lang);
    if (g_stringDataFileTaihi) {
        SplitStrings();
    }
}

void GlobalData::ResetForTests() {
    g_saveData = SaveData{};
    g_saveFileLocked = false;
    g_stringDataFile.reset();
    g_stringDataFileTaihi.reset();
    g_stringData.clear();
    g_helpStringData.clear();
    g_loadFailureLogged = false;
    KelLanguage::Reset();
}
