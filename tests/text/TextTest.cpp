/*
 * Tests how the game chooses its language and finds its texts, using small string tables written
 * to a temporary asset folder and read through a headless engine. The fixture writes the tables
 * first; a test then calls Start to set the platform's answers, and only after that loads a table
 * or asks for the language. Loading needs frames to run, while a change of language must show at
 * once. The table reader is also checked without an engine, against a general JSON parser, and the
 * choice of language is checked over lists of locales and environments.
 */
#include "frame/GlobalData.h"
#include "text/KelJsonString.h"
#include "text/KelLanguage.h"

#include "engine/Engine.h"
#include "engine/SystemLocales.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

// A small table with the header of every language, as the game's own.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    // The first header cell belongs to the id column and stays empty, so the language codes start
    // at the second.
    std::string header = "[\"\"";
    for (const char* code : KelLanguage::name) {
        header += std::string(", \"") + code + "\"";
    }
    header += "]";
    std::string text = "[" + header;
    for (const auto& row : rows) {
        // A row is an id followed by pairs of code and text, put in without escaping: a quote or a
        // backslash in a text would change the JSON.
        text += ", [\"" + row[0] + "\"";
        // Goes through the languages rather than the pairs, so each row is as long as the header,
        // which the reader requires. Languages the row does not name become null.
        for (std::size_t c = 0; c < std::size(KelLanguage::name); ++c) {
            const std::string code = KelLanguage::name[c];
            std::string cell = "null";
            // Pairs start at 1, 3, 5 and so on: the seven strings of ST_YES give JA, EN and "NL ".
            // A code must match its name exactly, the trailing space of "NL " included, or its
            // text is dropped.
            for (std::size_t k = 1; k + 1 < row.size(); k += 2) {
                if (row[k] == code) {
                    cell = "\"" + row[k + 1] + "\"";
                }
            }
            text += ", " + cell;
        }
        text += "]";
    }
    return text + "]";
}

// The shared state behind KelLanguage and GlobalData outlives a test, so the fixture resets
// GlobalData on both sides of it. TearDown also lets the engine go while the two folders it was
// given still exist.
struct TextTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;

    void SetUp() override {
        GlobalData::ResetForTests();
        // Tables are asked for by these keys, not by path. "bad" leads to valid JSON whose id is a
        // number, so it parses but is no string table.
        assets.Write("manifest.json", R"({"string": "strings/main.json", "text1": "strings/text1.json", "bad": "strings/bad.json"})");
        assets.Write("strings/main.json",
                     Table({{"ST_YES", "JA", "はい", "EN", "Yes", "NL ", "Ja"},
                            {"ST_HELP001", "JA", "ヘルプ", "EN", "Help one"},
                            {"ST_HELP01", "EN", "too short"},
                            {"XST_HELP002", "EN", "general"},
                            {"ST_TWICE", "EN", "first"},
                            {"ST_TWICE", "EN", "second"},
                            {"ST_ONLY_EN", "EN", "fallback"}}));
        assets.Write("strings/text1.json", Table({{"ST_NAME0001", "EN", "Mio"}, {"ST_TEXT0001", "EN", "Hello"}}));
        assets.Write("strings/bad.json", R"([["", "EN"], [1, "x"]])");
    }
    void TearDown() override {
        runner.reset();
        GlobalData::ResetForTests();
    }
    // The hook answers for the platform, and -1 means it has no answer, which leaves the choice to
    // the system language. That language is kept by the runner's platform, so it can only be set
    // once the runner exists, and must be set before anything asks for it.
    void Start(const std::string& language, int (*platform)() = [] { return -1; }) {
        KelLanguage::g_platformLanguage = platform;
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        runner->Platform().SetSystemLanguage(language);
    }
    // Init only begins the load; frames have to run before IsLoad turns true. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    void LoadMain() {
        GlobalData::Init();
        ASSERT_TRUE(runner->RunUntil([] { return GlobalData::IsLoad(); }, 5));
    }
};

TEST_F(TextTest, HelpTextsGeneralTextsAndFallbacks) {
    Start("en_GB");
    LoadMain();
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "Yes");
    EXPECT_EQ(GlobalData::GetStringData("ST_HELP001"), "") << "help ids are not general texts";
    EXPECT_EQ(GlobalData::GetHelpStringData(1), "Help one");
    // Only an id that begins with the help prefix is a help text; here the prefix comes after an
    // X.
    EXPECT_EQ(GlobalData::GetStringData("XST_HELP002"), "general");
    // Of two rows with the same id, the first one counts.
    EXPECT_EQ(GlobalData::GetStringData("ST_TWICE"), "first");
    EXPECT_EQ(GlobalData::GetStringData("ST_NONE"), "");
    GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_JA);
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "はい");
    EXPECT_EQ(GlobalData::GetStringData("ST_ONLY_EN"), "fallback") << "an empty cell shows the English text";
    EXPECT_TRUE(GlobalData::IsLoad());
    EXPECT_EQ(GlobalData::GetLangChange(), 0);
    GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_NON);
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "Yes") << "back to the device language";
    // A number that is no language is still what GetLang returns, while the name and the texts
    // come out English. The device is English here too.
    GlobalData::ChangeLanguage(99);
    EXPECT_EQ(KelLanguage::GetLanguageName(), "EN");
    EXPECT_EQ(KelLanguage::GetLang(), 99);
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "Yes");
}

TEST_F(TextTest, ATableThatCannotBeReadIsReportedAndNeverLoads) {
    Start("en");
    // Replaces the good table from SetUp. This must come before Init, which starts the read.
    assets.Write("strings/main.json", "{not json");
    GlobalData::Init();
    runner->RunFrames(2);
    EXPECT_FALSE(GlobalData::IsLoad());
    // Failure is reported apart from IsLoad, which stays false, so code waiting for the load can
    // tell a broken table from a slow one.
    EXPECT_TRUE(GlobalData::IsLoadFailed());
    EXPECT_TRUE(runner->Platform().HasLogLine("String table error: string: not a table of rows"));
}

TEST_F(TextTest, ScriptTablesAndTheirColumns) {
    Start("en");
    // The constructors only ask for the tables; the contents are there after a frame has run.
    KelJsonString text("text1");
    KelJsonFile bad("bad");
    KelJsonFile missing("nothing");
    EXPECT_FALSE(text.IsInit());
    runner->RunFrames(1);
    ASSERT_TRUE(text.IsInit());
    EXPECT_EQ(text.GetStringData("ST_TEXT0001"), "Hello");
    EXPECT_EQ(text.GetDataOne("EN", "ST_NAME0001"), "Mio");
    // A column that does not exist gives an empty text here but no value at all from GetDataArray.
    EXPECT_EQ(text.GetDataOne("XX", "ST_NAME0001"), "");
    EXPECT_FALSE(text.GetDataArray("XX").has_value());
    EXPECT_EQ(text.GetKeyArray()->size(), 42u);
    // The end of reading says nothing about success: a malformed table and a key the manifest
    // lacks both get there, so that a wait for them ends.
    EXPECT_TRUE(bad.IsReadEnd());
    EXPECT_FALSE(bad.GetIdArray().has_value()) << "an id that is not a string makes no table";
    EXPECT_TRUE(missing.IsReadEnd());
    EXPECT_EQ(missing.GetDataOne("EN", "x"), "");
}

// What a general JSON reader makes of a table, the rule the game's own reader keeps: an array of
// rows, a header of strings after its first cell, then rows of its length, each a string id and
// cells that are strings or null. None when it is no such table.
std::optional<std::vector<std::vector<std::string>>> ReadAsJson(const std::string& text) {
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an array and so is refused by the next check.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_array() || document.empty() || !document[0].is_array() || document[0].empty()) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < document.size(); ++r) {
        const auto& row = document[r];
        // The header's first cell may hold anything, as in the case [[null, "EN"]]; below the
        // header the first cell must be a string id.
        if (!row.is_array() || row.size() != document[0].size() || (r > 0 && !row[0].is_string())) {
            return std::nullopt;
        }
        // The header row keeps its codes alone, while later rows get their id put in front. Code c
        // of the header therefore matches cell c + 1 of a later row.
        auto& cells = rows.emplace_back();
        for (std::size_t c = 1; c < row.size(); ++c) {
            if (!row[c].is_string() && (r == 0 || !row[c].is_null())) {
                return std::nullopt;
            }
            cells.push_back(row[c].is_string() ? row[c].get<std::string>() : "");
        }
        if (r > 0) {
            cells.insert(cells.begin(), row[0].get<std::string>());
        }
    }
    return rows;
}

TEST(StringTableReader, ReadsWhatAJsonReaderReadsAndKeepsOnlyTheColumnsAskedFor) {
    // Sound and broken tables stand side by side with no verdict written down: ReadAsJson decides
    // for each, so a new case needs only its text.
    const std::string cases[] = {
        R"([["", "EN", "JA"], ["ST_A", "Yes", "はい"], ["ST_B", null, "いいえ"]])",
        "\xEF\xBB\xBF[[\"\", \"EN\"], [\"ST_A\", \"a\"]]", // a byte-order mark first
        "[ [ \"\" , \"EN\" ] ,\n\t[ \"ST_A\" , \"x\" ] ]\n",
        R"([["", "EN"], ["ST_A", "tab\tquote\"slash\/back\\ nl\n \u00e9 \u65e5 \ud83c\udfee"]])",
        R"([[null, "EN"]])",
        R"([["", "EN"], ["ST_A", "lone \ud83c surrogate"]])",
        R"([["", "EN"], ["ST_A", "low \udfee first"]])",
        R"([["", "EN"], ["ST_A", "bad \x escape"]])",
        R"([["", "EN"], ["ST_A", "short \u12"]])",
        "[[\"\", \"EN\"], [\"ST_A\", \"control \x01 character\"]]",
        "[[\"\", \"EN\"], [\"ST_A\", \"bad \xC3\x28 UTF-8\"]]",
        "[[\"\", \"EN\"], [\"ST_A\", \"overlong \xC0\xAF\"]]",
        "[[\"\", \"EN\"], [\"ST_A\", \"surrogate \xED\xA0\x80 in UTF-8\"]]",
        "[[\"\", \"EN\"], [\"ST_A\", \"cut \xE6\x97\"]]",
        R"([["", "EN"], ["ST_A", "x", "y"]])",
        R"([["", "EN"], ["ST_A"]])",
        R"([["", "EN"], [null, "x"]])",
        R"([["", "EN"], [1, "x"]])",
        R"([["", 3], ["ST_A", "x"]])",
        R"([["", "EN"], ["ST_A", "x"]] trailing)",
        R"([["", "EN"], ["ST_A", "x"],])",
        R"([["", "EN"], ["ST_A", "unclosed]])",
        R"([])",
        R"([[]])",
        R"({"EN": "x"})",
        "",
    };
    for (const std::string& text : cases) {
        const auto expected = ReadAsJson(text);
        const auto table = KelJsonFile::ParseTable(text);
        ASSERT_EQ(table.has_value(), expected.has_value()) << text;
        if (!table) {
            continue;
        }
        const auto& header = (*expected)[0];
        EXPECT_EQ(table->codes, header) << text;
        for (std::size_t c = 0; c < header.size(); ++c) {
            for (std::size_t r = 1; r < expected->size(); ++r) {
                // The table's ids and columns leave out the header, hence r - 1. In the first
                // case, r = 2 and c = 1 compare ids[1] with "ST_B" and JA's second text with
                // "いいえ".
                EXPECT_EQ(table->ids[r - 1], (*expected)[r][0]) << text;
                EXPECT_EQ(table->columns.at(header[c])[r - 1], (*expected)[r][c + 1]) << text;
            }
        }
    }
    // Asked for Japanese, the table keeps it and English, and reads past the rest.
    const auto japanese = KelJsonFile::ParseTable(R"([["", "EN", "JA", "NL "], ["ST_A", "Yes", "はい", "Ja"]])", {"JA"});
    ASSERT_TRUE(japanese);
    // The codes still list the whole header, though only two columns are kept. English stays
    // because empty cells fall back to it.
    EXPECT_EQ(japanese->codes.size(), 3u);
    EXPECT_EQ(japanese->columns.size(), 2u);
    EXPECT_EQ(japanese->columns.at("JA"), std::vector<std::string>{"はい"});
    EXPECT_EQ(japanese->columns.at("EN"), std::vector<std::string>{"Yes"});
}

TEST_F(TextTest, TheBootKeepsTheDeviceLanguageAndJapanese) {
    Start("nl");
    LoadMain();
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "Ja");
    // No frame runs after a change, so the new text must be there as soon as ChangeLanguage
    // returns.
    GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_JA);
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "はい");
    GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_NON);
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "Ja");
}

TEST_F(TextTest, TheDeviceLanguage) {
    // The region matters for Chinese: zh_TW gives ZH1, plain zh gives ZH2. For nl_BE the language
    // alone is enough, and locales without a match, or an empty one, give English.
    const std::pair<const char*, const char*> locales[] = {
        {"ja_JP", "JA"}, {"zh", "ZH2"}, {"zh_CN", "ZH2"}, {"zh_TW", "ZH1"}, {"vi_VN", "EN"},
        {"nl_BE", "NL "}, {"sr", "HR"}, {"pt_BR", "PT"}, {"he", "EN"}, {"", "EN"}};
    for (const auto& [locale, code] : locales) {
        KelLanguage::Reset();
        Start(locale);
        EXPECT_EQ(KelLanguage::GetLanguageName(), code) << locale;
        // Start would build the next engine before letting the old one go, so the old one is
        // released first and two never exist together.
        runner.reset();
    }
    KelLanguage::Reset();
    Start("ja", [] { return static_cast<int>(KelLanguage::KEL_LANGUAGE_FIL); });
    EXPECT_EQ(KelLanguage::GetLang(), KelLanguage::KEL_LANGUAGE_EN) << "the platform's Filipino is read as English";
    runner.reset();
    KelLanguage::Reset();
    Start("ja", [] { return static_cast<int>(KelLanguage::KEL_LANGUAGE_KO); });
    EXPECT_EQ(KelLanguage::GetLanguageName(), "KO") << "the platform's answer comes first";
    KelLanguage::g_platformLanguage = [] { return -1; };
}

// The desktop's plug-in reads the environment as gettext does, then SDL's list, and takes the first
// locale with a column of its own; with none, the system language (SDL's first locale) decides.
TEST_F(TextTest, TheDesktopsLanguages) {
    struct Desktop {
        std::map<std::string, std::string> environment;
        std::vector<std::string> sdl;
        const char* expected;
    };
    // LANGUAGE is a list tried in order: in "he:de", he has no column, so German is taken. LC_ALL
    // goes before LC_MESSAGES, and that before LANG. With LC_ALL set to C, LANGUAGE is ignored, so
    // its "de" is passed over and SDL's pt_BR gives PT. Serbian gives SR here, but HR when marked
    // @latin.
    const Desktop desktops[] = {
        {{{"LANG", "hi_IN.UTF-8"}}, {"hi_IN"}, "HI"},
        {{{"LANGUAGE", "sw_KE:sw:de"}, {"LANG", "en_US.UTF-8"}}, {"en_US", "sw_KE", "sw", "de"}, "SW"},
        {{{"LANGUAGE", "eu:am"}, {"LANG", "eu_ES.UTF-8"}}, {"eu_ES", "am"}, "AM"},
        {{{"LANGUAGE", "he:de"}, {"LANG", "he_IL.UTF-8"}}, {"he_IL", "de"}, "DE"},
        {{{"LC_ALL", "zu_ZA.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, {"fr_FR"}, "ZU"},
        {{{"LC_MESSAGES", "ms_MY.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {"de_DE"}, "MS"},
        {{{"LANG", "sr_RS.UTF-8"}}, {"sr_RS"}, "SR"},
        {{{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS"}, "HR"},
        {{{"LANGUAGE", "sr@latin"}, {"LANG", "sr_RS.UTF-8"}}, {"sr_RS", "sr"}, "HR"},
        {{{"LANG", "fil_PH.UTF-8"}}, {"fil_PH"}, "EN"},
        {{{"LANG", "zh_TW.UTF-8"}}, {"zh_TW"}, "ZH1"},
        {{{"LANG", "nb_NO.UTF-8"}}, {"nb_NO"}, "NO"},
        {{{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, {"pt_BR"}, "PT"},
        {{}, {"ko_KR"}, "KO"},
        {{{"LANG", "C.UTF-8"}}, {}, "EN"},
        {{{"LANG", "vi_VN.UTF-8"}}, {"vi_VN"}, "EN"},
    };
    for (const Desktop& desktop : desktops) {
        // Takes the place of getenv, null for an unset name included, so the environment of the
        // machine running the tests has no effect.
        std::vector<std::string> locales = kel::GettextLocales([&](const char* name) -> const char* {
            const auto found = desktop.environment.find(name);
            return found == desktop.environment.end() ? nullptr : found->second.c_str();
        });
        // The order decides, as the first locale with a column wins: SDL's list must follow the
        // environment's.
        locales.insert(locales.end(), desktop.sdl.begin(), desktop.sdl.end());
        KelLanguage::Reset();
        Start(desktop.sdl.empty() ? "en" : desktop.sdl.front(), &KelLanguage::DesktopPlugIn);
        runner->Platform().SetPreferredLocales(locales);
        EXPECT_EQ(KelLanguage::GetLanguageName(), desktop.expected)
            << (desktop.environment.empty() ? "no environment" : desktop.environment.begin()->second);
        runner.reset();
    }
    // The hook outlives the runner, so it goes back to giving no answer.
    KelLanguage::g_platformLanguage = [] { return -1; };
}

} // namespace
