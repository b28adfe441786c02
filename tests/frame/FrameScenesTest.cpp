/*
 * Drives the game's host scene headless, one counted frame at a time, and checks boot, fades,
 * scene switches, sound, touch and the message window by their effects on nodes, the mixer and the
 * backend. A test writes any save file first, then calls StartHost, then runs frames, since the
 * boot reads the save. With StartHost's 0.1 s frames, the expected values follow from the number
 * of frames run. Later tests reach the host's services through a ParentScene on a probe node, as a
 * scene controller would. The last test runs a ParentScene with no host.
 */
#include "frame/BOMatScript.h"
#include "frame/BootScene.h"
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/KelTouch.h"
#include "frame/MainSceneClass.h"
#include "frame/ParentScene.h"
#include "frame/PurposeWindow.h"
#include "text/KelLanguage.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameHost.h"

#include <gtest/gtest.h>


namespace {

// The game's host scene in a headless engine with a fresh data folder; the title does not exist
// here, so a run stops at the title request.
struct HostTest : test::GameHostTest {
    // The 0.1 s frame is what the numbers in the tests rest on: a 0.5 s fade takes five frames.
    // Changing it shifts the expected levels and volumes. The default screen has the size of the
    // reference canvas, so taps can be given in canvas units.
    void StartHost(kel::Vec2 screen = {540.0f, 960.0f}) {
        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path(), screen);
        runner->SetFrameTime(0.1f);
        LoadHost();
    }
    // Waits for the request, not for a loaded scene, because the title cannot load here. 200
    // frames are 20 s of game time; a boot that hangs gives false instead of blocking the run.
    bool BootToTitle(int frames = 200) {
        return runner->RunUntil([&] { return host->RequestedScene() == "TitleScene"; }, frames);
    }
    // A parameter the mixer does not know fails the test but lets it go on.
    float Decibels(const char* parameter) {
        float value = 0.0f;
        EXPECT_TRUE(host->Mixer()->GetFloat(parameter, value));
        return value;
    }
    // Finds active nodes, so a null result is how the tests see that something is hidden. Where
    // the result is dereferenced directly, the node has to be active at that moment.
    kel::SceneNode* Shared(const char* name) { return runner->GetEngine().FindActiveNode(name); }
    // Call it before StartHost, or the boot will already have looked for the file.
    void WriteSave(const SaveData& record) {
        const auto bytes = SaveData::SaveDataToByte(record);
        data.Write("save.bin", std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(HostTest, AFirstRunBootsToTheTitleWithFullVolumesAndTwoBlanksAFrame) {
    StartHost();
    runner->RunFrames(1);
    EXPECT_EQ(host->CurrentScene(), "BootScene") << "the first host frame loads the boot scene";
    EXPECT_TRUE(Shared("LoadingAnim")->IsActiveSelf());
    EXPECT_TRUE(runner->GetEngine().IsUnpaced()) << "only the loading screen shows: no frame waits";
    ASSERT_TRUE(BootToTitle());
    EXPECT_TRUE(runner->GetEngine().IsUnpaced()) << "up to the title's fade-in";
    EXPECT_FLOAT_EQ(Decibels("BGMVolume"), -2.0f);
    EXPECT_FLOAT_EQ(Decibels("SEVolume"), 0.0f);
    // The wait is the stored frame rate number plus one: a new record has 1, which gives two
    // blanks a frame.
    EXPECT_EQ(runner->Backend().VBlankWait(), 2);
    EXPECT_FALSE(Shared("DebugText")) << "the debug label is hidden at boot";
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "save.bin")) << "a first run writes nothing";
}

TEST_F(HostTest, AStoredFrameRateOfSevenIsAppliedAsThreeAndAStoredLanguageFromTheStart) {
    SaveData record;
    // 7 fits the byte it is stored in and is decoded unchanged, so the limit of 3 comes from
    // applying it, not from reading it. The wait is then 3 + 1 = 4 blanks.
    record.fps = 7;
    record.langChange = KelLanguage::KEL_LANGUAGE_JA;
    record.bgm = false;
    WriteSave(record);
    StartHost();
    ASSERT_TRUE(BootToTitle());
    EXPECT_EQ(GlobalData::GetFps(), 3);
    EXPECT_EQ(runner->Backend().VBlankWait(), 4);
    EXPECT_EQ(KelLanguage::GetLanguageName(), "JA");
    EXPECT_EQ(GlobalData::GetStringData("ST_YES"), "はい");
    // Music switched off is set as -80 dB on the mixer.
    EXPECT_FLOAT_EQ(Decibels("BGMVolume"), -80.0f);
}

TEST_F(HostTest, ABrokenSaveIsReportedAndReplacedByTheDefaultsAfterATap) {
    // One byte short of the 37 a record needs, so the size alone makes the file unreadable as a
    // save.
    data.Write("save.bin", std::string(36, '\x07'));
    StartHost();
    kel::SceneNode* windowText = nullptr;
    ASSERT_TRUE(runner->RunUntil([&] {
        // The lookup is repeated in each pass because the node may not be there yet, and the text
        // must be filled before it is compared.
        windowText = runner->GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow/Window/WindowText");
        return windowText && !windowText->GetComponent<kel::UiText>()->GetText().empty();
    }));
    EXPECT_EQ(windowText->GetComponent<kel::UiText>()->GetText(), GlobalData::GetStringData("ST_BOOT001"));
    EXPECT_FALSE(runner->GetEngine().IsUnpaced()) << "the message is shown: its frames are drawn and paced";
    // Two seconds without input: long enough to show that the boot does not go on by itself.
    runner->RunFrames(20);
    EXPECT_EQ(host->RequestedScene(), "BootScene") << "the message waits for the player";
    EXPECT_FLOAT_EQ(Decibels("BGMVolume"), -2.0f) << "no volume is set before the tap (the mixer's own value)";
    EXPECT_EQ(runner->Backend().VBlankWait(), 1) << "nor the frame rate";
    runner->TapAt({270.0f, 200.0f});
    ASSERT_TRUE(BootToTitle());
    // The defaults are written by a file job, so the file may be compared only after the jobs are
    // done.
    KelFile::WaitForAllJobs();
    EXPECT_EQ(test::ReadFileBytes(data.Path() / "save.bin"), SaveData::SaveDataToByte(SaveData{}));
}

TEST_F(HostTest, TheFadeIsLinearAndSwallowsTapsUntilItHasCleared) {
    StartHost();
    runner->RunFrames(1);
    auto& fade = *Shared("BOMat")->GetComponent<BOMatScript>();
    auto& image = *Shared("BOMat")->GetComponent<kel::UiImage>();
    EXPECT_TRUE(fade.IsEnd()) << "covering from the start";
    fade.In(0.5f);
    // Two frames are 0.2 s of the 0.5 s fade, so the level has gone from 1 to 1 - 0.2 / 0.5 = 0.6.
    // The three further frames below complete it.
    runner->RunFrames(2);
    EXPECT_NEAR(fade.Level(), 0.6f, 1e-4f);
    EXPECT_TRUE(image.IsRaycastTarget());
    runner->RunFrames(3);
    EXPECT_TRUE(fade.IsEnd());
    EXPECT_FLOAT_EQ(image.GetAlpha(), 0.0f);
    EXPECT_FALSE(image.IsRaycastTarget()) << "clear: taps pass";
    // Blocking is checked before a frame is run: were it set on the next step, a tap in between
    // would reach what lies below.
    fade.WhiteOut(0.0f);
    EXPECT_TRUE(image.IsRaycastTarget()) << "a fade to covering blocks at once";
    runner->RunFrames(1);
    EXPECT_TRUE(fade.IsEnd()) << "a fade of no time ends on the next step";
    EXPECT_EQ(image.GetColor(), (kel::Color{1, 1, 1, 1}));
    // The white fade left the overlay opaque. A fade starting again from clear would show an alpha
    // of 0.2 after this frame.
    fade.BlackOut(0.5f);
    runner->RunFrames(1);
    EXPECT_FLOAT_EQ(image.GetAlpha(), 1.0f) << "already covering, it stays covering";
}

TEST_F(HostTest, SwitchingScenesFrameByFrame) {
    StartHost();
    runner->RunFrames(1);
    EXPECT_EQ(host->CurrentScene(), "BootScene");
    // Hidden by hand first, so that its coming back can only mean a switch has begun.
    host->SetLoadingVisible(false);
    host->NextScene("BootScene");
    runner->RunFrames(1);
    EXPECT_FALSE(Shared("LoadingAnim")) << "asking for the scene that is loaded does nothing";
    // The switch takes two frames: in the first the current name becomes empty and the indicator
    // shows, by the second the boot scene is unloaded.
    host->NextScene(GetSceneName(99));
    runner->RunFrames(1);
    EXPECT_EQ(host->CurrentScene(), "");
    EXPECT_TRUE(Shared("LoadingAnim")) << "a switch shows the loading indicator";
    runner->RunFrames(1);
    EXPECT_FALSE(runner->GetEngine().Scenes().IsLoaded("BootScene")) << "an unknown number unloads and loads nothing";
    EXPECT_EQ(GetSceneName(2), "GameMainScene");
    EXPECT_EQ(GetSceneName(-1), "");
}

TEST_F(HostTest, EffectsTakeTheFirstIdleChannelAndMusicFadesAsTheSceneBaseAsks) {
    StartHost();
    runner->RunFrames(1);
    ASSERT_EQ(host->EffectChannels().size(), 6u);
    ASSERT_NE(host->MusicChannel(), nullptr);
    // No frame runs between these calls, so no effect can end and free its channel before the
    // seventh request.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(host->SEPlay(GLOBAL_SE_YAKI_NO)) << i;
    }
    EXPECT_FALSE(host->SEPlay(GLOBAL_SE_OK_NO)) << "all channels busy: dropped";
    EXPECT_EQ(host->GetSeNo(), -1);
    EXPECT_FALSE(host->SEPlay(-1));
    EXPECT_FALSE(host->SEPlay(40)) << "no clip for that number";
    // GetSeNo gives the index of an idle channel, or -1 when there is none; stopping channel 1
    // makes it the one to be found.
    host->SeStop(1);
    EXPECT_EQ(host->GetSeNo(), 1);
    host->SEPlay(0, GLOBAL_SE_PAKU_NO); // restarts a busy channel
    EXPECT_EQ(host->EffectChannels()[0]->Clip().key, "audio/se_paku.wav");
    // The type of the second argument matters: a bool asks for looping on an idle channel, while
    // the call above, with two numbers, names channel and effect. Channel 1 is the idle one here.
    host->SEPlay(GLOBAL_SE_FIRE_NO, true);
    EXPECT_TRUE(host->EffectChannels()[1]->IsLooping());
    host->SeAllLoopStop();
    EXPECT_FALSE(host->IsSePlay(1)) << "looping effects stop";
    EXPECT_TRUE(host->IsSePlay(2)) << "one-shot effects go on";

    // A bare ParentScene on its own node lets the test call the scene base's functions without a
    // particular scene's logic interfering.
    ParentScene& scene = runner->GetEngine().Scenes().Scenes().back()->Root().CreateChild("Probe").AddComponent<ParentScene>();
    runner->RunFrames(1);
    scene.BGMFadePlay(ParentScene::BGM_TITLE);
    EXPECT_EQ(host->GetBgmNo(), 0);
    EXPECT_TRUE(host->IsBGMPlay());
    EXPECT_FALSE(host->MusicChannel()->IsRamping() && host->MusicChannel()->Volume() < 1.0f);
    // 0.3 serves as a marker: starting the track again would put the volume back to 1.
    host->MusicChannel()->SetVolume(0.3f);
    scene.BGMFadePlay(ParentScene::BGM_TITLE);
    EXPECT_FLOAT_EQ(host->MusicChannel()->Volume(), 0.3f) << "the music already playing is not started again";
    scene.BGMFadeStop();
    EXPECT_EQ(host->GetBgmNo(), -1);
    // Ten frames are 1 s, well past the end of the 0.5 s fade.
    runner->RunFrames(10);
    EXPECT_FLOAT_EQ(host->MusicChannel()->Volume(), 0.0f);
    EXPECT_TRUE(host->IsBGMPlay()) << "faded out, the channel still plays silently";
    // The volume is raised by hand so that a ramp would have something to lower. The music number
    // is already -1, so the second stop must leave the channel alone.
    host->MusicChannel()->SetVolume(0.7f);
    scene.BGMFadeStop();
    EXPECT_FALSE(host->MusicChannel()->IsRamping()) << "no ramp without music";
    // Negative rates become 0, the lowest, which waits for 0 + 1 = 1 blank.
    scene.SetFps(-5);
    EXPECT_EQ(GlobalData::GetFps(), 0);
    EXPECT_EQ(runner->Backend().VBlankWait(), 1);
    // Zero has no finite value in decibels, so it is mapped to the floor of -80 dB; full volume is
    // 0 dB.
    scene.SetBGMVolume(0.0f);
    EXPECT_FLOAT_EQ(Decibels("BGMVolume"), -80.0f);
    scene.SetSEVolume(1.0f);
    EXPECT_FLOAT_EQ(Decibels("SEVolume"), 0.0f);
}

// Cutting a track that is heard clicks: a change of music fades the old track out over the fade's
// time, and the next starts from its beginning at full volume once the old is silent.
TEST_F(HostTest, AChangeOfMusicFadesTheOldTrackOutBeforeTheNextStarts) {
    StartHost();
    runner->RunFrames(1);
    ParentScene& scene = runner->GetEngine().Scenes().Scenes().back()->Root().CreateChild("Probe").AddComponent<ParentScene>();
    runner->RunFrames(1);
    kel::AudioChannel& music = *host->MusicChannel();
    const auto clip = [&] { return music.Clip().key; };
    scene.BGMFadePlay(ParentScene::BGM_TITLE);
    EXPECT_EQ(clip(), "audio/bgm_title.ogg") << "nothing was heard: the track starts at once";
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    // Lets the title track be heard for 0.3 s, which is what makes the next change a fade and not
    // an immediate start.
    runner->RunFrames(3);

    scene.BGMFadePlay(ParentScene::BGM_NIGHT1);
    EXPECT_EQ(host->GetBgmNo(), ParentScene::BGM_NIGHT1) << "the new number counts at once";
    runner->RunFrames(2); // 0.2 s of the 0.5 s fade
    EXPECT_EQ(clip(), "audio/bgm_title.ogg");
    EXPECT_NEAR(music.Volume(), 0.6f, 0.01f) << "the old track fades out";
    // The wanted number is already the night track, though the title track still sounds. Comparing
    // with the clip instead of the number would restart the fade here.
    scene.BGMFadePlay(ParentScene::BGM_NIGHT1);
    EXPECT_NEAR(music.Volume(), 0.6f, 0.01f) << "asking again changes nothing";
    // These bring the fade to 0.6 s in all, past its 0.5 s, so the change of clip has happened.
    runner->RunFrames(4);
    EXPECT_EQ(clip(), "audio/bgm_night1.ogg");
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    EXPECT_TRUE(host->IsBGMPlay());

    // The stop comes 0.2 s into the fade, while the ending track is still waiting. It must drop
    // that waiting track as well as finish the fade.
    scene.BGMFadePlay(ParentScene::BGM_ENDING);
    runner->RunFrames(2);
    scene.BGMFadeStop();
    runner->RunFrames(10);
    EXPECT_EQ(clip(), "audio/bgm_night1.ogg") << "stopped while fading: nothing new starts";
    EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
    EXPECT_EQ(host->GetBgmNo(), -1);
    scene.BGMFadePlay(ParentScene::BGM_ENDING);
    EXPECT_EQ(clip(), "audio/bgm_ending.ogg") << "the silent channel starts the next at once";
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
}

TEST_F(HostTest, TouchesConvertToTheReferenceCanvasOnANarrowScreen) {
    StartHost({1080.0f, 2340.0f});
    runner->RunFrames(1);
    // The screen's aspect is 1080 / 2340 = 0.4615 and the reference's 540 / 960 = 0.5625; their
    // quotient is 0.8205. The camera's half height of 480 grows by the inverse, 1.21875, so that
    // the full canvas width stays visible.
    EXPECT_NEAR(KelTouch::m_cameraDeviceScale, 0.8205f, 1e-4f);
    EXPECT_NEAR(CameraAwake::m_mainCamera->OrthographicSize(), 1.21875f * 480.0f, 1e-3f);
    // The middle of the screen must come out as the middle of the 540 by 960 canvas. The press is
    // queued, so a frame has to run before KelTouch reports it.
    runner->GetEngine().GetInput().QueuePress(0, {540.0f, 1170.0f});
    runner->RunFrames(1);
    const kel::Vec2 canvas = KelTouch::ChangeScreenPos(KelTouch::GetTouchPos(0));
    EXPECT_NEAR(canvas.x, 270.0f, 1e-3f);
    EXPECT_NEAR(canvas.y, 480.0f, 1e-3f);
    EXPECT_TRUE(KelTouch::IsTouch(0));
    EXPECT_EQ(KelTouch::GetTouchPos(5), (kel::Vec2{0.0f, 0.0f})) << "a finger that is not there";
    const kel::Vec2 node = KelTouch::ChangeGamePos(*Shared("BOMat"));
    EXPECT_EQ(node, (kel::Vec2{270.0f, 480.0f}));
}

TEST_F(HostTest, TheMessageWindowOpensWaitsAnswersAndCloses) {
    StartHost();
    runner->RunFrames(1);
    ParentScene& scene = runner->GetEngine().Scenes().Scenes().back()->Root().CreateChild("Probe").AddComponent<ParentScene>();
    runner->RunFrames(1);
    auto& window = *Shared("PurposeWindow")->GetComponent<PurposeWindow>();
    // The boot is not needed here; and the overlay, still covering from the start, must clear so
    // that the buttons can be pressed.
    runner->GetEngine().Scenes().UnloadSceneAsync("BootScene");
    // A fade of no time still needs a step to end, and until then the overlay takes the taps.
    scene.BWIn(0.0f);
    runner->RunFrames(2);
    EXPECT_EQ(window.GetWindowSelectButton(), -1) << "nothing answered yet";

    scene.StartWindow("Hello", 0);
    runner->RunFrames(1);
    EXPECT_EQ(window.Status(), PurposeWindow::PURPOSE_STATUS_START_ANIM);
    runner->TapAt({270.0f, 100.0f}); // during the opening: nothing
    EXPECT_NE(window.Status(), PurposeWindow::PURPOSE_STATUS_END_ANIM_INIT);
    runner->RunFrames(3);
    EXPECT_EQ(window.Status(), PurposeWindow::PURPOSE_STATUS_BUTTON_WAIT);
    EXPECT_FALSE(host->IsAllSePlay());
    runner->TapAt({270.0f, 100.0f});
    EXPECT_EQ(host->EffectChannels()[0]->Clip().key, "audio/se_ok.wav") << "the closing tap confirms";
    EXPECT_EQ(window.GetWindowSelectButton(), -1) << "no answer before the window has closed";
    // The answer appears once the closing animation is over, so callers poll GetWindowSelectButton
    // and treat -1 as still open.
    runner->RunUntil([&] { return window.Status() == PurposeWindow::PURPOSE_STATUS_NON_INIT; }, 20);
    EXPECT_EQ(window.GetWindowSelectButton(), 0);

    scene.StartYNWindow("Sure?");
    runner->RunFrames(4);
    // The second button answers 1 and plays the cancel sound. The first button, checked at the end
    // of the test, carries the text for yes.
    ASSERT_TRUE(runner->Tap("HostCanvas/PurposeWindow/Button2Node/Button2_1"));
    EXPECT_EQ(host->EffectChannels()[0]->Clip().key, "audio/se_cancel.wav");
    runner->RunUntil([&] { return window.Status() == PurposeWindow::PURPOSE_STATUS_NON_INIT; }, 20);
    EXPECT_EQ(window.GetWindowSelectButton(), 1);
    EXPECT_EQ(runner->GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow/Button2Node/Button2_0/Button2Text0")
                  ->GetComponent<kel::UiText>()->GetText(),
              GlobalData::GetStringData("ST_YES"));
}

TEST(ParentSceneAlone, RunsWithoutTheHostAndReportsEverythingFinished) {
    // GlobalData outlives a single test, so it is reset here and again at the end.
    GlobalData::ResetForTests();
    test::TempFolder assets;
    test::TempFolder data;
    assets.Write("scenes/Lonely.json", R"({"nodes": [{"name": "Controller"}]})");
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = runner.GetEngine().Scenes().LoadSceneNow("Lonely");
    ParentScene& controller = scene->Root().FindPath("Controller")->AddComponent<ParentScene>();
    runner.RunFrames(1);
    controller.BlackOut(1.0f);
    // With no host there is no overlay or window to wait for. Reporting the fade as ended and the
    // window as answered keeps a scene that waits on them from hanging.
    EXPECT_TRUE(controller.IsBWOIEnd());
    EXPECT_EQ(controller.GetWindowSelectButton(), 1);
    EXPECT_FALSE(controller.SEPlay(GLOBAL_SE_OK_NO));
    EXPECT_EQ(controller.GetSeNo(), -1);
    // No result to compare: these calls have to get through without a host to pass the request to.
    controller.NextScene(TITLE_SCENE_ID);
    controller.BaseUpdate();
    GlobalData::ResetForTests();
}

} // namespace
