/*
 * Holds the current language as two values: what the device asks for, and a choice made through
 * ChangeLang that takes precedence while it is set. The getters and ChangeLang first run
 * EnsureInitialised, which asks SetLanguage once and keeps the answer. SetLanguage tries the
 * plug-in, whose desktop version walks the preferred locales, and falls back to the system
 * language. The conversions from locale names and column codes to language numbers touch none of
 * this state.
 */
#include "KelLanguage.h"

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/SystemLocales.h"

#include <algorithm>
#include <cctype>

int KelLanguage::g_lang = KelLanguage::KEL_LANGUAGE_EN;
int KelLanguage::g_changeLang = KelLanguage::KEL_LANGUAGE_NON;
bool KelLanguage::g_initialised = false;
int (*KelLanguage::g_platformLanguage)() = &KelLanguage::DesktopPlugIn;

int KelLanguage::DesktopPlugIn() {
    kel::Engine* engine = kel::Engine::Current();
    return engine ? FromLocaleList(engine->GetPlatform().PreferredLocales()) : KEL_LANGUAGE_NON;
}

void KelLanguage::EnsureInitialised() {
    if (!g_initialised) {
        // The flag goes up before SetLanguage runs, so a plug-in that asks for the language gets
        // English instead of recursing. The answer then stands until Reset, also when no engine
        // existed yet to ask.
        g_initialised = true;
        g_lang = SetLanguage();
        g_changeLang = KEL_LANGUAGE_NON;
    }
}

// The plug-in pointer stays as it is, so a test that replaced it must put it back itself.
void KelLanguage::Reset() {
    g_initialised = false;
    g_lang = KEL_LANGUAGE_EN;
    g_changeLang = KEL_LANGUAGE_NON;
}

int KelLanguage::FromLocale(const std::string& locale) {
    const kel::LocaleName parts = kel::ParseLocaleName(locale);
    std::string code;
    for (const char c : parts.language) {
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::string region = parts.region;
    std::string script = parts.script;
    for (std::string* text : {&region, &script}) {
        for (char& c : *text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (code == "zh") {
        // Traditional where it is written so; simplified and unspecified Chinese are simplified.
        const bool traditional = script == "HANT" || (script.empty() && (region == "TW" || region == "HK" || region == "MO"));
        // "zh_TW" and "zh-Hant" give ZH1. An explicit script outranks the region, so "zh-Hans-HK"
        // gives ZH2.
        return traditional ? KEL_LANGUAGE_ZH1 : KEL_LANGUAGE_ZH2;
    }
    if (code == "sr") {
        // Serbian in Cyrillic has its column; in Latin letters it reads as Croatian.
        const bool latin = script == "LATN" || parts.modifier == "latin";
        return latin ? KEL_LANGUAGE_HR : KEL_LANGUAGE_SR;
    }
    struct Entry {
        const char* code;
        int language;
    };
    // Matched on the language part alone: "pt_BR" and "pt_PT" both give PT. Some languages have
    // more than one code, such as "id" and "in"; zh and sr are answered above and never get this
    // far.
    static constexpr Entry kTable[] = {
        {"ja", KEL_LANGUAGE_JA}, {"af", KEL_LANGUAGE_AF}, {"am", KEL_LANGUAGE_AM}, {"it", KEL_LANGUAGE_IT},
        {"id", KEL_LANGUAGE_ID_IN}, {"in", KEL_LANGUAGE_ID_IN}, {"uk", KEL_LANGUAGE_UK}, {"et", KEL_LANGUAGE_ET},
        {"nl", KEL_LANGUAGE_NL}, {"ca", KEL_LANGUAGE_CA}, {"el", KEL_LANGUAGE_EL}, {"hr", KEL_LANGUAGE_HR},
        // Serbo-Croatian as the system names it, and Bosnian, read as Croatian.
        {"sh", KEL_LANGUAGE_HR}, {"bs", KEL_LANGUAGE_HR}, {"sv", KEL_LANGUAGE_SV}, {"zu", KEL_LANGUAGE_ZU},
        {"es", KEL_LANGUAGE_ES}, {"sk", KEL_LANGUAGE_SK}, {"sl", KEL_LANGUAGE_SL}, {"sw", KEL_LANGUAGE_SW},
        {"th", KEL_LANGUAGE_TH}, {"cs", KEL_LANGUAGE_CS}, {"da", KEL_LANGUAGE_DA}, {"de", KEL_LANGUAGE_DE},
        {"tr", KEL_LANGUAGE_TR}, {"no", KEL_LANGUAGE_NO}, {"nb", KEL_LANGUAGE_NO}, {"nn", KEL_LANGUAGE_NO},
        {"hu", KEL_LANGUAGE_HU}, {"hi", KEL_LANGUAGE_HI}, {"fil", KEL_LANGUAGE_FIL}, {"tl", KEL_LANGUAGE_FIL},
        {"fi", KEL_LANGUAGE_FI}, {"fr", KEL_LANGUAGE_FR}, {"bg", KEL_LANGUAGE_BG}, {"pl", KEL_LANGUAGE_PL},
        {"pt", KEL_LANGUAGE_PT}, {"ms", KEL_LANGUAGE_MS}, {"lv", KEL_LANGUAGE_LV}, {"lt", KEL_LANGUAGE_LT},
        {"ro", KEL_LANGUAGE_RO}, {"ru", KEL_LANGUAGE_RU}, {"en", KEL_LANGUAGE_EN}, {"ko", KEL_LANGUAGE_KO},
        {"ar", KEL_LANGUAGE_AR}};
    for (const Entry& entry : kTable) {
        if (code == entry.code) {
            return entry.language;
        }
    }
    return KEL_LANGUAGE_NON;
}

// Names without a column are skipped, not taken as an end: "C", "fr_FR", "de_DE" gives French.
int KelLanguage::FromLocaleList(const std::vector<std::string>& locales) {
    for (const std::string& locale : locales) {
        if (const int language = FromLocale(locale); language != KEL_LANGUAGE_NON) {
            return language;
        }
    }
    return KEL_LANGUAGE_NON;
}

int KelLanguage::FromSystemLocale(const std::string& locale) {
    // The system's own language list has no Amharic, Zulu, Swahili, Serbian, Hindi, Filipino or
    // Malay: Serbian is Serbo-Croatian, the others English, as is any language without a column.
    switch (const int language = FromLocale(locale)) {
    // "sr_RS" ends as Croatian here, though the same name in the preferred locales gives Serbian.
    case KEL_LANGUAGE_SR: return KEL_LANGUAGE_HR;
    case KEL_LANGUAGE_NON:
    case KEL_LANGUAGE_AM:
    case KEL_LANGUAGE_ZU:
    case KEL_LANGUAGE_SW:
    case KEL_LANGUAGE_HI:
    case KEL_LANGUAGE_FIL:
    case KEL_LANGUAGE_MS: return KEL_LANGUAGE_EN;
    default: return language;
    }
}

int KelLanguage::FromColumnCode(const std::string& code) {
    for (int language = 0; language < KEL_LANGUAGE_COUNT; ++language) {
        std::string column = name[language];
        // Trims a copy, since the table's own entry keeps its space: "NL " has its last letter at
        // 1, so erasing from 2 leaves "NL".
        column.erase(column.find_last_not_of(' ') + 1); // "NL "
        if (code == column) {
            return language;
        }
    }
    return KEL_LANGUAGE_NON;
}

// Returns the device language without storing it; EnsureInitialised does that. A plug-in answer of
// 0 or more ends the search, and Filipino becomes English on this path as it does in
// FromSystemLocale.
int KelLanguage::SetLanguage() {
    const int answer = g_platformLanguage ? g_platformLanguage() : -1;
    if (answer >= 0) {
        return answer == KEL_LANGUAGE_FIL ? KEL_LANGUAGE_EN : answer;
    }
    kel::Engine* engine = kel::Engine::Current();
    return FromSystemLocale(engine ? engine->GetPlatform().SystemLanguage() : "en");
}

std::string KelLanguage::GetLanguageName() {
    const int current = GetLang();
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
    // Initialising has to come first: done later, it would set g_changeLang back to none and lose
    // this choice. Passing KEL_LANGUAGE_NON drops the choice and returns to the device language.
    EnsureInitialised();
    g_changeLang = lang;
}
