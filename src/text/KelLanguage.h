#pragma once

#include <string>
#include <vector>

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
    // Works out the device language: the platform's language plug-in first, then the system language.
    static int SetLanguage();

    // The language whose column a locale name ("sw_KE.UTF-8", "sr@latin", "zh-Hant") asks for; -1
    // when none has (a language the game does not have, "C").
    static int FromLocale(const std::string& locale);
    // The first of a list of locale names that asks for a column, as the desktop's plug-in answers
    // with the system's preferred languages; -1 when none does.
    static int FromLocaleList(const std::vector<std::string>& locales);
    // The device language for the system language: a locale such as "ja", "zh_TW" or "pt_BR".
    static int FromSystemLocale(const std::string& locale);
    // The language a column code names ("HI", "ZH1", "NL"), as the phone's language plug-in answers;
    // -1 for anything else (a system locale such as "ja" or "zh_TW").
    static int FromColumnCode(const std::string& code);
    // The platform's language plug-in: a language number, or negative for none. DesktopPlugIn unless
    // a test or the command line sets another.
    static int (*g_platformLanguage)();
    // The desktop's plug-in: the system's own list of the languages its player reads (the
    // platform's preferred locales), the first that names a column.
    static int DesktopPlugIn();
    // Back to the state before the first use, so that the next use asks the device again (tests).
    static void Reset();

private:
    static void EnsureInitialised();
    static int g_lang;
    static int g_changeLang;
    static bool g_initialised;
};
