#pragma once

#include "LanguageId.h"

#include <string>
#include <vector>

// The languages of the game and the codes that name their columns in the string tables.
class KelLanguage {
public:
    using enum KEL_LANGUAGE;

    // The column codes, indexed by language (note "NL " with its space).
    static constexpr const auto& name = KEL_LANGUAGE_COLUMNS;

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
