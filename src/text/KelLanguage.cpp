/*
 * Decides which language the game shows and which table column holds it. The device language is
 * worked out on first use and cached in static state, and a choice made through ChangeLang
 * overrides it without replacing it. Detection asks the platform hook first and falls back to the
 * system locale, with English as the last resort.
 */
#include "KelLanguage.h"

#include "engine/Engine.h"
#include "engine/Platform.h"

#include <algorithm>
#include <cctype>

// The order must follow the enum exactly, since a language number is used directly as an index
// here.
const char* const KelLanguage::name[KEL_LANGUAGE_COUNT] = {
    "JA", "AF", "AM", "IT", "ID_IN", "UK", "ET", "NL ", "CA", "EL", "HR", "SV", "ZU", "ES",
    "SK", "SL", "SW", "SR", "TH", "CS", "DA", "DE", "TR", "NO", "HU", "HI", "FIL", "FI",
    "FR", "BG", "PL", "PT", "MS", "LV", "LT", "RO", "RU", "EN", "KO", "ZH1", "ZH2", "AR"};

int KelLanguage::g_lang = KelLanguage::KEL_LANGUAGE_EN;
int KelLanguage::g_changeLang = KelLanguage::KEL_LANGUAGE_NON;
bool KelLanguage::g_initialised = false;
int (*KelLanguage::g_platformLanguage)() = [] { return -1; };

void KelLanguage::EnsureInitialised() {
    if (!g_initialised) {
        g_initialised = true;
        g_lang = SetLanguage();
        g_changeLang = KEL_LANGUAGE_NON;
    }
}

// The platform hook is left as it is, so a hook that was set still answers at the next detection.
void KelLanguage::Reset() {
    g_initialised = false;
    g_lang = KEL_LANGUAGE_EN;
    g_changeLang = KEL_LANGUAGE_NON;
}

int KelLanguage::FromSystemLocale(const std::string& locale) {
    std::string code;
    std::string region;
    // Only the first separator splits: "pt_BR" gives "pt" and "BR", while "zh-Hant-TW" gives "zh"
    // and "HANT-TW", which is why the script is also matched as a prefix below. Without a
    // separator the whole string is the code.
    const auto split = locale.find_first_of("_-");
    for (char c : locale.substr(0, split)) {
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (split != std::string::npos) {
        for (char c : locale.substr(split + 1)) {
            region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    if (code == "zh") {
        // Traditional where it is written so; simplified and unspecified Chinese are simplified.
        const bool traditional = region == "TW" || region == "HK" || region == "MO" || region == "HANT" ||
                                 region.starts_with("HANT");
        return traditional ? KEL_LANGUAGE_ZH1 : KEL_LANGUAGE_ZH2;
    }
    struct Entry {
        const char* code;
        int language;
    };
    static constexpr Entry kTable[] = {
        {"af", KEL_LANGUAGE_AF}, {"ar", KEL_LANGUAGE_AR}, {"bg", KEL_LANGUAGE_BG}, {"ca", KEL_LANGUAGE_CA},
        {"cs", KEL_LANGUAGE_CS}, {"da", KEL_LANGUAGE_DA}, {"nl", KEL_LANGUAGE_NL}, {"et", KEL_LANGUAGE_ET},
        {"fi", KEL_LANGUAGE_FI}, {"fr", KEL_LANGUAGE_FR}, {"de", KEL_LANGUAGE_DE}, {"el", KEL_LANGUAGE_EL},
        {"hu", KEL_LANGUAGE_HU}, {"id", KEL_LANGUAGE_ID_IN}, {"in", KEL_LANGUAGE_ID_IN}, {"it", KEL_LANGUAGE_IT},
        {"ja", KEL_LANGUAGE_JA}, {"ko", KEL_LANGUAGE_KO}, {"lv", KEL_LANGUAGE_LV}, {"lt", KEL_LANGUAGE_LT},
        {"no", KEL_LANGUAGE_NO}, {"nb", KEL_LANGUAGE_NO}, {"nn", KEL_LANGUAGE_NO}, {"pl", KEL_LANGUAGE_PL},
        {"pt", KEL_LANGUAGE_PT}, {"ro", KEL_LANGUAGE_RO}, {"ru", KEL_LANGUAGE_RU},
        // Serbo-Croatian as the system names it: Croatian, Bosnian and Serbian.
        {"sh", KEL_LANGUAGE_HR}, {"hr", KEL_LANGUAGE_HR}, {"bs", KEL_LANGUAGE_HR}, {"sr", KEL_LANGUAGE_HR},
        {"sk", KEL_LANGUAGE_SK}, {"sl", KEL_LANGUAGE_SL}, {"es", KEL_LANGUAGE_ES}, {"sv", KEL_LANGUAGE_SV},
        {"th", KEL_LANGUAGE_TH}, {"tr", KEL_LANGUAGE_TR}, {"uk", KEL_LANGUAGE_UK}};
    // A code with no row, such as "sw" or "hi", falls through to English.
    for (const Entry& entry : kTable) {
        if (code == entry.code) {
            return entry.language;
        }
    }
    return KEL_LANGUAGE_EN;
}

int KelLanguage::FromColumnCode(const std::string& code) {
    for (int language = 0; language < KEL_LANGUAGE_COUNT; ++language) {
        // Trailing spaces are trimmed from the table's side only, and case matters, so "NL"
        // matches but "nl" does not.
        std::string column = name[language];
        column.erase(column.find_last_not_of(' ') + 1); // "NL "
        if (code == column) {
            return language;
        }
    }
    return KEL_LANGUAGE_NON;
}

int KelLanguage::SetLanguage() {
    const int answer = g_platformLanguage ? g_platformLanguage() : -1;
    // Zero is a real answer, Japanese, so only negative values mean that the platform has none.
    // Filipino is turned into English here.
    if (answer >= 0) {
        return answer == KEL_LANGUAGE_FIL ? KEL_LANGUAGE_EN : answer;
    }
    kel::Engine* engine = kel::Engine::Current();
    return FromSystemLocale(engine ? engine->GetPlatform().SystemLanguage() : "en");
}

std::string KelLanguage::GetLanguageName() {
    const int current = GetLang();
    // ChangeLang stores any number unchecked, so the range is tested before indexing.
    return current >= 0 && current < KEL_LANGUAGE_COUNT ? name[current] : "EN";
}

int KelLanguage::GetLang() {
    EnsureInitialised();
    return g_changeLang != KEL_LANGUAGE_NON ? g_changeLang : g_lang;
}

int KelLanguage::GetOriginalLang() {
    EnsureInitialised();
    return g_lang;
}

int KelLanguage::GetChangeLang() {
    EnsureInitialised();
    return g_changeLang;
}

void KelLanguage::ChangeLang(int lang) {
    // Detection must come first: it clears the choice, so running it after this assignment would
    // lose the new language. Passing KEL_LANGUAGE_NON drops the choice and returns to the device
    // language.
    EnsureInitialised();
    g_changeLang = lang;
}
