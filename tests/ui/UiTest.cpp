/*
 * Drives the number display, the link filter and the title, menu and credits screens through a
 * headless engine, with no real window or browser. The title tests share a fixture whose Boot puts
 * an optional save on the disk, starts the runner, loads the host scene and waits for the title to
 * take buttons. From there a test taps nodes by path, runs frames so the game can react, and reads
 * the outcome from scene nodes, GlobalData, the save file or the platform's record of opened
 * links. Two orders matter: the fade-in has to end before button clicks count, and pending file
 * jobs have to finish before the save is read.
 */
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/KelTouch.h"
#include "net/Links.h"
#include "frame/MainSceneClass.h"
#include "text/KelLanguage.h"
#include "ui/CreditScene.h"
#include "ui/KelNumberImage.h"
#include "ui/Menu.h"
#include "ui/TitleScene.h"

#include "engine/AnimController.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/SceneNode.h"
#include "engine/ScrollView.h"
#include "engine/UiButton.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>


namespace {

// One row of the table below: the first six fields are bound to the component, the last two are
// what it should then report and draw.
struct NumberCase {
    int maxDigits;
    bool zero;
    KelNumberImageClassDefine align;
    int space;
    // When set, a narrow digit takes a full cell. With a gap of 4, the 10 wide "1" left of a 20
    // wide "2" is centred at -20 - 4 - 10 = -34; without it, at -20 - 4 - 5 = -29.
    bool unify;
    int number;
    // The number after clamping to what the places can hold, from zero up to all nines: with three
    // places 1234 becomes 999, and -5 becomes 0.
    int shown;
    std::vector<float> centres; // of the shown digits, least significant first
};

TEST(KelNumberImage, ShowsDigitsAlignedAndClamped) {
    // The prefab has one child per digit, named by it. The "1" is 10 wide and the others 20, so
    // the cases with and without unified widths give different positions.
    test::TempFolder assets;
    test::TempFolder data;
    assets.Write("scenes/Digits.json", R"({"nodes": [{"name": "Digits", "children": [
        {"name": "0", "size": [20, 30], "components": [{"type": "UiImage", "color": "#ff0000"}]},
        {"name": "1", "size": [10, 30], "components": [{"type": "UiImage"}]},
        {"name": "2", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "3", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "4", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "5", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "6", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "7", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "8", "size": [20, 30], "components": [{"type": "UiImage"}]},
        {"name": "9", "size": [20, 30], "components": [{"type": "UiImage"}]}]}]})");
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = runner.GetEngine().Scenes().LoadSceneNow("Digits");
    // Positions are relative to the holder. Left aligned, 999 starts at 0 and its 20 wide digits
    // are centred at 10, 30 and 50, listed from the units up. Centred with zero padding, 7 becomes
    // 007: three digits and two gaps of 2 make 64, so the centres are 22, 0 and -22.
    const NumberCase cases[] = {
        {3, false, KEL_NUMBER_IMAGE_ALIGN_LEF, 0, false, 1234, 999, {50, 30, 10}},
        {3, false, KEL_NUMBER_IMAGE_ALIGN_LEF, 0, false, 0, 0, {10}},
        {3, false, KEL_NUMBER_IMAGE_ALIGN_LEF, 0, false, -5, 0, {10}},
        {3, true, KEL_NUMBER_IMAGE_ALIGN_CENTER, 2, false, 7, 7, {22, 0, -22}},
        {2, false, KEL_NUMBER_IMAGE_ALIGN_RIGHT, 4, true, 12, 12, {-10, -34}},
        {2, false, KEL_NUMBER_IMAGE_ALIGN_RIGHT, 4, false, 12, 12, {-10, -29}},
        // More places than an int holds nines: held at nine, so the largest number cannot overflow.
        {40, false, KEL_NUMBER_IMAGE_ALIGN_RIGHT, 0, true, 1000000, 1000000, {-10, -30, -50, -70, -90, -110, -130}},
    };
    int index = 0;
    for (const NumberCase& c : cases) {
        // Each case gets its own holder, so digits made for an earlier case cannot be counted in a
        // later one.
        kel::SceneNode& holder = scene->Root().CreateChild("Number" + std::to_string(index++));
        auto& number = holder.AddComponent<KelNumberImage>();
        const auto json = nlohmann::json{{"m_numberPrefab", "Digits"}, {"m_maxDigits", c.maxDigits}, {"m_Zero", c.zero},
                                         {"m_Align", static_cast<int>(c.align)}, {"m_space", c.space},
                                         {"m_widthUnify", c.unify}, {"m_number", c.number}, {"m_alpha", 0.5}};
        const kel::BindContext context{holder, scene->Root(), nullptr};
        // Fields are set by name through the component's type. The json object hands them out
        // sorted by key, not in the order written above, so binding one field must not depend on
        // another.
        for (const auto& [field, value] : json.items()) {
            std::string error;
            ASSERT_TRUE(number.Type()->FindField(field)->bind(number, value, context, error)) << error;
        }
        // Runs after the binding, since the digits are laid out from the bound values.
        number.Init();
        EXPECT_EQ(number.Number(), c.shown) << c.number;
        std::vector<float> centres;
        // Children sit in order of place, units first, which is what lets the list be compared
        // directly with the expected centres. Places that are not needed are inactive and skipped:
        // 0 without padding leaves a single centre.
        for (std::size_t p = 0; p < holder.ChildCount(); ++p) {
            if (holder.Child(p)->IsActiveSelf()) {
                centres.push_back(holder.Child(p)->LocalPosition().x);
                EXPECT_FLOAT_EQ(holder.Child(p)->GetComponent<kel::UiImage>()->GetAlpha(), 0.5f);
            }
        }
        EXPECT_EQ(centres, c.centres) << "number " << c.number;
    }
}

TEST(SafeLinks, OnlyWebAndStoreAddressesAreOpened) {
    test::TempFolder assets;
    test::TempFolder data;
    // OpenSafeLink is given no platform, so the runner has to exist before the first call for the
    // links to be recorded in it.
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    EXPECT_TRUE(OpenSafeLink("https://www.libsdl.org/"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(OpenSafeLink("HTTP://example.org/a"));
    EXPECT_TRUE(OpenSafeLink("market://details?id=com.quillmark.lanternnight"));
    // An accepted scheme is not enough: the last entry begins with https but is refused for its
    // line break. The empty string and the text without a scheme are refused as well.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", "", "no scheme",
                            "https://ok.example/\nsecond line"}) {
        EXPECT_FALSE(OpenSafeLink(bad)) << bad;
    }
    // Three links were accepted above, so a count of three shows that the refused ones did not
    // reach the platform, beyond merely returning false.
    EXPECT_EQ(runner.Platform().OpenedUrls().size(), 3u);
    EXPECT_TRUE(runner.Platform().HasLogLine("Link refused: javascript:alert(1)"));
}

// The whole game from its host scene, on the title.
struct TitleTest : test::GameHostTest {
    // Starts the game with the given device language and save; a null save writes no file, which
    // makes it a first start. The save and the language are in place before the host scene loads,
    // because the game reads them while starting. Returns void, as gtest's fatal assertions
    // require.
    void Boot(const std::string& language = "en", const SaveData* save = nullptr) {
        if (save) {
            const auto bytes = SaveData::SaveDataToByte(*save);
            data.Write("save.bin", std::string(bytes.begin(), bytes.end()));
        }
        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
        runner->Platform().SetSystemLanguage(language);
        // A fixed step makes the frame counts in these tests repeatable: 12 frames advance the
        // game by 0.6, 40 frames by 2.
        runner->SetFrameTime(0.05f);
        LoadHost();
        // The title does not exist until its scene has loaded, so the null check has to come
        // before the phase is read.
        ASSERT_TRUE(runner->RunUntil([&] { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 300));
    }
    // The title reaches its button phase while the fade-in still runs, and clicks are ignored
    // until the fade ends. Tests that tap the title's buttons call this after Boot.
    void WaitForFadeIn() { runner->RunFrames(12); }
    // Looks the node up afresh on every call, so no pointer is kept across a scene change. Null
    // while there is no title.
    TitleScene* Title() {
        kel::SceneNode* node = runner->GetEngine().Scenes().FindByPath("Title");
        return node ? node->GetComponent<TitleScene>() : nullptr;
    }
    // The node at `path` when it is shown; null when it is hidden or missing.
    kel::SceneNode* Find(const std::string& path) {
        kel::SceneNode* node = runner->GetEngine().Scenes().FindByPath(path);
        return node && node->IsActiveInHierarchy() ? node : nullptr;
    }
    // Reads the text whether or not the node is shown, unlike Find, so labels on closed panels can
    // be checked too. The node and its text component must exist.
    std::string Label(const std::string& path) {
        return runner->GetEngine().Scenes().FindByPath(path)->GetComponent<kel::UiText>()->GetText();
    }
    // The language choice in the save file as it is on the disk now; -2 without a save file.
    int SavedLanguage() {
        // Saves are written by background jobs; without the wait this could read the file from
        // before the latest change.
        KelFile::WaitForAllJobs();
        const auto saved = SaveData::SaveDataFromByte(test::ReadFileBytes(data.Path() / "save.bin"));
        return saved ? saved->langChange : -2;
    }
    // Gives the file's last write time as a number, not a count of writes, and 0 when there is no
    // file. Equal values before and after an action mean that it did not write the save.
    std::uint64_t SaveWrites() {
        KelFile::WaitForAllJobs();
        return std::filesystem::exists(data.Path() / "save.bin") ? std::filesystem::last_write_time(data.Path() / "save.bin").time_since_epoch().count() : 0;
    }
};

TEST_F(TitleTest, TheFirstStartShowsTheOtherGamesAndStartsTheAnimationWhenTheyClose) {
    Boot();
    EXPECT_FALSE(runner->GetEngine().IsUnpaced()) << "the title's frames are drawn and paced";
    auto& anim = *Find("Title/Logo")->GetComponent<kel::AnimController>();
    EXPECT_TRUE(Find("Title/OtherGames")->IsActiveSelf());
    EXPECT_EQ(Label("Title/OtherGames/Game3/Name"), "Escape from the Tea House");
    runner->RunFrames(30);
    EXPECT_TRUE(anim.CurrentState(0).IsName("Waiting")) << "the title waits for the panel";
    // Tap succeeds here although the button does not react, so its result alone does not prove a
    // click; the phase check on the next line does.
    ASSERT_TRUE(runner->Tap("Title/NewGame"));
    EXPECT_EQ(Title()->Phase(), TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE) << "the panel covers the title";
    EXPECT_TRUE(host->IsBGMPlay()) << "the title music plays";
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Game2"));
    EXPECT_EQ(runner->Platform().OpenedUrls().back(), "https://play.google.com/store/apps/details?id=com.quillmark.papercranes");
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    // Gives the closed panel time to hide and the animation time to leave its waiting state.
    runner->RunFrames(2);
    EXPECT_FALSE(Find("Title/OtherGames"));
    EXPECT_TRUE(anim.CurrentState(0).IsName("Appear"));
}

TEST_F(TitleTest, ANewGameOnAFreshSaveStartsAtOnceAndTapsDuringTheFadeAreIgnored) {
    SaveData seen;
    seen.flag[FLAG_ID_SCRIPT_001 / 8] = static_cast<std::uint8_t>(1 << (FLAG_ID_SCRIPT_001 % 8));
    Boot("en", nullptr);
    EXPECT_FALSE(Title()->Phase() == TitleScene::TITLE_SCENE_EXIT_BO_WAIT_PHASE);
    // Called directly because the other games' panel would stop a tap anyway; this way the fade
    // alone has to hold the click back.
    Title()->ButtonClick(0); // still fading in
    EXPECT_EQ(Title()->Phase(), TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE);
    WaitForFadeIn();
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    ASSERT_TRUE(runner->Tap("Title/NewGame"));
    // With no save there is no progress to lose, so the title goes straight to its exit without
    // the confirmation window.
    EXPECT_EQ(Title()->Phase(), TitleScene::TITLE_SCENE_EXIT_BO_WAIT_PHASE);
    ASSERT_TRUE(runner->RunUntil([&] { return host->RequestedScene() == "GameMainScene"; }, 40));
}

TEST_F(TitleTest, ANewGameAfterTheOpeningAsksFirstAndNoKeepsTheProgress) {
    SaveData save;
    save.BgNo = 23;
    // Flags are packed eight to a byte: flag n is bit n % 8 of byte n / 8, so flag 10 would be the
    // value 4 in byte 1. This flag marks the opening as seen and is what makes New game ask first.
    save.flag[FLAG_ID_SCRIPT_001 / 8] = static_cast<std::uint8_t>(1 << (FLAG_ID_SCRIPT_001 % 8));
    // Added with |= because two flags may share a byte, and a plain assignment would then erase
    // the first.
    save.flag[FLAG_ID_CLEAR / 8] |= static_cast<std::uint8_t>(1 << (FLAG_ID_CLEAR % 8));
    Boot("en", &save);
    EXPECT_FALSE(Find("Title/OtherGames")) << "not the first start";
    EXPECT_TRUE(Find("Title/Bonus")) << "the bonus picture after a clear";
    WaitForFadeIn();
    ASSERT_TRUE(runner->Tap("Title/NewGame"));
    EXPECT_EQ(Title()->Phase(), TitleScene::TITLE_SCENE_RESET_CHECK_WAIT_PHASE);
    // Lets the window open before its text is read and its buttons are tapped.
    runner->RunFrames(8);
    EXPECT_EQ(Label("HostCanvas/PurposeWindow/Window/WindowText"), GlobalData::GetStringData("ST_TITLE008"));
    // Button2_1 answers no and Button2_0, used further down, answers yes.
    ASSERT_TRUE(runner->Tap("HostCanvas/PurposeWindow/Button2Node/Button2_1"));
    ASSERT_TRUE(runner->RunUntil([&] { return Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 20));
    EXPECT_EQ(GlobalData::GetBgNo(), 23);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_CLEAR));
    runner->RunFrames(1);
    ASSERT_TRUE(runner->Tap("Title/NewGame"));
    runner->RunFrames(8);
    ASSERT_TRUE(runner->Tap("HostCanvas/PurposeWindow/Button2Node/Button2_0"));
    ASSERT_TRUE(runner->RunUntil([&] { return host->RequestedScene() == "GameMainScene"; }, 40));
    // Answering yes resets the progress held in GlobalData: the background goes from 23 back to 1
    // and the clear flag is dropped.
    EXPECT_EQ(GlobalData::GetBgNo(), 1);
    EXPECT_FALSE(GlobalData::IsFlag(FLAG_ID_CLEAR));
}

TEST_F(TitleTest, TheLanguageSwitchAndItsLabel) {
    // The region part is ignored: en_US gives the English texts.
    Boot("en_US");
    EXPECT_EQ(Label("Title/NewGame/Label"), "New game");
    EXPECT_EQ(Label("Title/LangBtn/Label"), GlobalData::GetStringData("ST_TITLE011"));
    WaitForFadeIn();
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    ASSERT_TRUE(runner->Tap("Title/LangBtn"));
    EXPECT_EQ(KelLanguage::GetLanguageName(), "JA");
    EXPECT_EQ(SavedLanguage(), KelLanguage::KEL_LANGUAGE_JA) << "saved at once: a quit now keeps it";
    EXPECT_EQ(Label("Title/NewGame/Label"), "はじめから");
    EXPECT_EQ(Label("Title/LangBtn/Label"), "端末の言語");
    EXPECT_EQ(Label("Title/Menu/Bg/Panel/CloseBtn/Label"), "閉じる") << "the menu's labels follow";
    // The second tap drops the override instead of storing English, so the save holds
    // KEL_LANGUAGE_NON and the game follows the device again.
    ASSERT_TRUE(runner->Tap("Title/LangBtn"));
    EXPECT_EQ(Label("Title/NewGame/Label"), "New game");
    EXPECT_FALSE(GlobalData::IsLangChange());
    EXPECT_EQ(SavedLanguage(), KelLanguage::KEL_LANGUAGE_NON);
}

TEST_F(TitleTest, OnAJapaneseDeviceTheLanguageButtonIsHiddenAndTheOtherGamesButtonCentred) {
    Boot("ja_JP");
    EXPECT_FALSE(Find("Title/LangBtn"));
    EXPECT_EQ(Label("Title/NewGame/Label"), "はじめから");
    // With the language button gone, the other games' button is expected on the same vertical line
    // as New game, to within half a unit.
    EXPECT_NEAR(Find("Title/OtherBtn")->WorldPosition().x, Find("Title/NewGame")->WorldPosition().x, 0.5f);
}

// The box a node covers on the canvas, turned as it is drawn.
struct Box {
    kel::Vec2 low, high;
    // The comparisons are strict, so boxes that merely touch do not overlap: 0 to 10 and 10 to 20
    // are clear of each other.
    bool Overlaps(const Box& other) const {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
};
// Takes the node's four corners around its centre, moves them to the canvas and keeps the
// extremes. All four are needed because a turned node may have any of them outermost: a 40 by 20
// node turned by 90 degrees covers 20 by 40.
Box CoveredBox(const kel::SceneNode& node) {
    const kel::Affine2D toWorld = node.WorldTransform();
    const kel::Vec2 half = node.Size() * 0.5f;
    // Starts inside out, so the first corner replaces both limits.
    Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const kel::Vec2 corner : {kel::Vec2{-half.x, -half.y}, kel::Vec2{half.x, -half.y}, kel::Vec2{-half.x, half.y}, half}) {
        const kel::Vec2 at = toWorld.Apply(corner);
        box.low = {std::min(box.low.x, at.x), std::min(box.low.y, at.y)};
        box.high = {std::max(box.high.x, at.x), std::max(box.high.y, at.y)};
    }
    return box;
}

TEST_F(TitleTest, ThePicturesClearTheBannerAndTheTitlesOnceTheLogoHasSettled) {
    SaveData cleared;
    for (const int flag : {FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR}) {
        cleared.flag[static_cast<std::size_t>(flag / 8)] |= static_cast<std::uint8_t>(1 << (flag % 8));
    }
    Boot("en", &cleared);
    runner->RunFrames(40); // the logo's appearance, into its swing
    // Uses FindByPath rather than Find, so a hidden node is still measured. A lambda that returns
    // a value cannot use a fatal assertion, so a missing node is reported and an empty box
    // returned.
    const auto box = [&](const std::string& path) {
        kel::SceneNode* node = runner->GetEngine().Scenes().FindByPath(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? CoveredBox(*node) : Box{};
    };
    const Box banner = box("HostCanvas/MyBannerCanvas");
    const Box bonus = box("Title/Bonus");
    // The overlap checks below would mean little if the bonus picture were not on the screen.
    ASSERT_TRUE(Find("Title/Bonus"));
    for (const char* path : {"Title/Logo/Lantern", "Title/Moon", "Title/Bonus"}) {
        EXPECT_FALSE(box(path).Overlaps(banner)) << path << " under the banner";
    }
    // The bonus picture is left out of this list, since it would overlap itself.
    for (const char* path : {"Title/Logo/Lantern", "Title/Moon", "Title/Logo/Name", "Title/Logo/NameJa"}) {
        EXPECT_FALSE(box(path).Overlaps(bonus)) << path << " under the bonus picture";
    }
}

// The title fixture run once per pair of device language and expected campaign label.
struct LinkButtons : TitleTest, ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(LinkButtons, EachHasItsOwnIconAndName) {
    const auto& [language, campaign] = GetParam();
    Boot(language);
    // Sets drop duplicates, so three entries after three links prove that no two share an icon or
    // a name.
    std::set<std::string> icons;
    std::set<std::string> names;
    for (const std::string link : {"Title/Social", "Title/Campaign", "Title/Feedback"}) {
        icons.insert(Find(link + "/Icon")->GetComponent<kel::UiImage>()->Sprite().key);
        names.insert(Label(link + "/Label"));
    }
    EXPECT_EQ(icons.size(), 3u);
    EXPECT_EQ(names.size(), 3u);
    // A single empty name would still count as distinct, hence the separate check.
    EXPECT_FALSE(names.contains(""));
    EXPECT_EQ(Label("Title/Campaign/Label"), campaign);
}

// The test name suffix is the first two letters of the language, ja for ja_JP, because gtest does
// not allow arbitrary characters there. Suffixes must be unique, so adding a second variant of en
// would need a longer one.
INSTANTIATE_TEST_SUITE_P(Languages, LinkButtons,
                         ::testing::Values(std::pair{"en", "Campaign"}, std::pair{"ja_JP", "キャンペーン"}),
                         [](const auto& param) { return std::string(param.param.first).substr(0, 2); });

TEST_F(TitleTest, AnOtherGamesRowLightsUpWhilePressed) {
    Boot();
    WaitForFadeIn();
    kel::SceneNode& row = *Find("Title/OtherGames/Game3");
    const float normal = row.GetComponent<kel::UiImage>()->DrawColor().a;
    // The offset turns the row's world position into the canvas point that Press expects. There is
    // no release, so the row is still held when its colour is read a frame later.
    runner->Press(row.WorldPosition() + kel::Vec2{270.0f, 480.0f});
    runner->RunFrames(1);
    const float pressed = row.GetComponent<kel::UiImage>()->DrawColor().a;
    EXPECT_GT(pressed - normal, 0.3f) << "from " << normal << " to " << pressed;
}

TEST_F(TitleTest, TheMenuSavesOnlyChangedSettingsAndCyclesTheFrameRate) {
    Boot();
    WaitForFadeIn();
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    // Taken after the panel is closed and before the menu opens, so the comparison covers just the
    // menu's own visit.
    const std::uint64_t before = SaveWrites();
    ASSERT_TRUE(runner->Tap("Title/MenuBtn"));
    EXPECT_TRUE(Find("Title/Menu/Bg"));
    // These two buttons are disabled when the menu is opened from the title.
    EXPECT_FALSE(Find("Title/Menu/Bg/Panel/TitleBtn")->GetComponent<kel::UiButton>()->IsInteractable());
    EXPECT_FALSE(Find("Title/Menu/Bg/Panel/Answer1Btn")->GetComponent<kel::UiButton>()->IsInteractable());
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/BgmBtn"));
    EXPECT_FALSE(GlobalData::GetBGM());
    EXPECT_TRUE(Find("Title/Menu/Bg/Panel/BgmOff"));
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/BgmBtn"));
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/CloseBtn"));
    EXPECT_EQ(SaveWrites(), before) << "music off and on again: nothing to save";

    ASSERT_TRUE(runner->Tap("Title/MenuBtn"));
    std::vector<std::string> texts;
    // Four taps go once round the settings, wrapping from ST_MENU018 to ST_MENU015. The wait of 2
    // checked below belongs to the last one, ST_MENU016.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/FpsBtn"));
        texts.push_back(Label("Title/Menu/Bg/Panel/FpsText"));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{GlobalData::GetStringData("ST_MENU017"), GlobalData::GetStringData("ST_MENU018"),
                                               GlobalData::GetStringData("ST_MENU015"), GlobalData::GetStringData("ST_MENU016")}));
    EXPECT_EQ(runner->Backend().VBlankWait(), 2);
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/SeBtn"));
    // Starts at 0 so that a lookup which writes nothing fails the check for -80.
    float decibels = 0.0f;
    host->Mixer()->GetFloat("SEVolume", decibels);
    EXPECT_FLOAT_EQ(decibels, -80.0f) << "effects off before the confirm sound plays";
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/StoryBtn"));
    EXPECT_EQ(Label("Title/Menu/Bg/Panel/StoryText"), GlobalData::GetStringData("ST_MENU027"));
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/CloseBtn"));
    KelFile::WaitForAllJobs();
    const auto saved = SaveData::SaveDataFromByte(test::ReadFileBytes(data.Path() / "save.bin"));
    ASSERT_NE(saved, nullptr) << "a changed setting is saved when the menu closes";
    EXPECT_FALSE(saved->se);
    EXPECT_TRUE(saved->scriptSkip);
    EXPECT_EQ(Menu::MENU_RETURN_RETURN, Find("Title/Menu")->GetComponent<Menu>()->GetReturn());
}

TEST_F(TitleTest, TheHelpPagesAdvanceByTaps) {
    Boot();
    WaitForFadeIn();
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    ASSERT_TRUE(runner->Tap("Title/MenuBtn"));
    ASSERT_TRUE(runner->Tap("Title/Menu/Bg/Panel/HelpBtn"));
    auto& menu = *Find("Title/Menu")->GetComponent<Menu>();
    // The last page's text is checked while the first is showing: the texts are filled in before
    // their pages are reached.
    EXPECT_EQ(Label("Title/Menu/Help0/Text"), GlobalData::GetStringData("ST_MENU011"));
    EXPECT_EQ(Label("Title/Menu/Help3/Text"), GlobalData::GetStringData("ST_MENU019"));
    for (int page = 0; page < 4; ++page) {
        // Relies on the phases of the four pages being consecutive values in page order. The tap
        // on the fourth page leads back to the menu's own wait phase.
        EXPECT_EQ(menu.Phase(), Menu::MENU_INFO_WAIT_PHASE + page);
        ASSERT_TRUE(runner->Tap("Title/Menu/Help" + std::to_string(page)));
    }
    EXPECT_EQ(menu.Phase(), Menu::MENU_WAIT_PHASE);
    EXPECT_TRUE(Find("Title/Menu/Bg")) << "back to the open menu";
}

TEST_F(TitleTest, TheCreditsScrollOpenLinksAndGoBack) {
    Boot();
    WaitForFadeIn();
    ASSERT_TRUE(runner->Tap("Title/OtherGames/Close"));
    ASSERT_TRUE(runner->Tap("Title/Credits"));
    ASSERT_TRUE(runner->RunUntil([&] { return Find("Credits") != nullptr; }, 40));
    runner->RunFrames(1); // the controller starts on the frame after the load
    auto& credits = *Find("Credits")->GetComponent<CreditScene>();
    // The key is ST_CREDIT00 followed by the row number plus one, without padding: row 0 reads
    // ST_CREDIT001 and row 9 reads ST_CREDIT0010.
    EXPECT_EQ(Label("Credits/List/Content/Row9/Label"), GlobalData::GetStringData("ST_CREDIT0010"));
    EXPECT_EQ(Label("Credits/List/Content/Row0/Label"), GlobalData::GetStringData("ST_CREDIT001"));
    credits.OnBackClick(); // during the fade-in: ignored
    // Also shows that the early back click had no effect, since the scene still arrives at its
    // button phase.
    ASSERT_TRUE(runner->RunUntil([&] { return credits.Phase() == CreditScene::CREDIT_SCENE_BUTTON_WAIT_PHASE; }, 40));
    ASSERT_TRUE(runner->Tap("Credits/List/Content/Row0"));
    EXPECT_EQ(runner->Platform().OpenedUrls().back(), "https://www.libsdl.org/");
    auto& scroll = *Find("Credits/List")->GetComponent<kel::ScrollView>();
    // Counted after the deliberate tap on the first row, so any later increase comes from a drag.
    const std::size_t opened = runner->Platform().OpenedUrls().size();
    runner->Drag({270.0f, 600.0f}, {270.0f, 800.0f}, 10); // starts on a row
    runner->RunFrames(1);
    EXPECT_LT(scroll.VerticalNormalizedPosition(), 0.95f) << "a drag from a row scrolls the list";
    EXPECT_EQ(runner->Platform().OpenedUrls().size(), opened) << "and opens nothing";
    // The list follows the finger, so a short drag, or one that comes back, lifts on its own row.
    const kel::Vec2 row = kel::NodeCanvasPosition(*Find("Credits/List/Content/Row3"));
    // The first path moves 25 and lifts there. The second goes 80 away and lifts exactly where it
    // was pressed, so comparing the press and release points would take it for a tap; the movement
    // in between has to count.
    for (const std::vector<kel::Vec2>& path : {std::vector<kel::Vec2>{row + kel::Vec2{0.0f, 25.0f}},
                                               std::vector<kel::Vec2>{row + kel::Vec2{0.0f, -80.0f}, row}}) {
        runner->Press(row);
        // A frame after each input lets the game see the press, the moves and the release as
        // separate steps.
        runner->RunFrames(1);
        for (const kel::Vec2 point : path) {
            runner->Move(point);
            runner->RunFrames(1);
        }
        runner->Release(path.back());
        runner->RunFrames(1);
        EXPECT_EQ(runner->Platform().OpenedUrls().size(), opened) << "a drag never opens a link";
    }
    ASSERT_TRUE(runner->Tap("Credits/Back"));
    ASSERT_TRUE(runner->RunUntil([&] { return host->RequestedScene() == "TitleScene"; }, 40));
}

} // namespace
