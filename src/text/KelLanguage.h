#pragma once

#include <string>

// The languages of the game and the codes that name their columns in the string tables.
class KelLanguage {
public:
    enum KEL_LANGUAGE {
        KEL_LANGUAGE_NON = -1,
        KEL_LANGUAGE_JA = 0,
        KEL_LANGUAGE_AF,
        KEL_LANGUAGE_AM,
        KEL_LANGUAGE_IT,
        KEL_LANGUAGE_ID_IN,
        KEL_LANGUAGE_UK,
        KEL_LANGUAGE_ET,
        KEL_LANGUAGE_NL,
        KEL_LANGUAGE_CA,
        KEL_LANGUAGE_EL,
        KEL_LANGUAGE_HR,
        KEL_LANGUAGE_SV,
        KEL_LANGUAGE_ZU,
        KEL_LANGUAGE_ES,
        KEL_LANGUAGE_SK,
        KEL_LANGUAGE_SL,
        KEL_LANGUAGE_SW,
        KEL_LANGUAGE_SR,
        KEL_LANGUAGE_TH,
        KEL_LANGUAGE_CS,
        KEL_LANGUAGE_DA,
        KEL_LANGUAGE_DE,
        KEL_LANGUAGE_TR,
        KEL_LANGUAGE_NO,
        KEL_LANGUAGE_HU,
        KEL_LANGUAGE_HI,
        KEL_LANGUAGE_FIL,
        KEL_LANGUAGE_FI,
        KEL_LANGUAGE_FR,
        KEL_LANGUAGE_BG,
        KEL_LANGUAGE_PL,
        KEL_LANGUAGE_PT,
        KEL_LANGUAGE_MS,
        KEL_LANGUAGE_LV,
        KEL_LANGUAGE_LT,
        KEL_LANGUAGE_RO,
        KEL_LANGUAGE_RU,
        KEL_LANGUAGE_EN,
        KEL_LANGUAGE_KO,
        KEL_LANGUAGE_ZH1,
        KEL_LANGUAGE_ZH2,
        KEL_LANGUAGE_AR,
        KEL_LANGUAGE_COUNT
    };

    // The column codes, indexed by language (note "NL " with its space).
    static const char* const name[KEL_LANGUAGE_COUNT];

    // The code of the current language: the choice if one is made, else the device's; "EN" for a
    // value outside the table.
    static std::string GetLanguageName();
    static int GetLang();
    static int GetOriginalLang();
    static int GetChangeLang();
    static void ChangeLang(int lang);
    // Works out the device language: the platform's own answer first (none on the desktop), then the
    // system language.
    static int SetLanguage();

    // The device language for a system locale such as "ja", "zh_TW" or "pt_BR".
    static int FromSystemLocale(const std::string& locale);
    // The language a column code names ("HI", "ZH1", "NL"), as the phone's language plug-in answers;
    // -1 for anything else (a system locale such as "ja" or "zh_TW").
    static int FromColumnCode(const std::string& code);
    // The platform's language answer, as a language number or negative for none. The desktop has no
    // such service; tests can set one.
    static int (*g_platformLanguage)();
    // Back to the state before the first use, so that the next use asks the device again (tests).
    static void Reset();

private:
    static void EnsureInitialised();
    static int g_lang;
    static int g_changeLang;
    static bool g_initialised;
};
