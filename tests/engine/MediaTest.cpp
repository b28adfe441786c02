/*
 * Exercises what the engine shows and plays: camera fit, picture decoding, text layout, animation,
 * sound, scrolling and drawing. The tests that need an engine derive from MediaTest, whose SetUp
 * writes the assets, then creates a headless runner and loads an empty scene; derived fixtures add
 * their own files through WriteAssets. Time moves only by RunFrames at a fixed frame time, so
 * positions, ramps and clip ends can be worked out by hand. Drawing is judged from pixels that
 * CaptureScreen returns. The decoder and parser tests need no engine and compare error texts as
 * well as results.
 */
#include "engine/AnimController.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PngDecoder.h"
#include "engine/Reflection.h"
#include "engine/RichText.h"
#include "engine/SceneNode.h"
#include "engine/ScrollView.h"
#include "engine/Texture.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/render/Renderer.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

using kel::Vec2;

namespace {

TEST(CameraFit, KeepsTheWholeReferenceCanvasVisible) {
    const Vec2 reference{540.0f, 960.0f};
    // The size is half the visible height in canvas units. At 1080 x 1920 the shape is the
    // reference's own, which gives 960 / 2 = 480. At 1080 x 2340 the width of 540 has to stay
    // visible, so the height grows to 540 * 2340 / 1080 = 1170, half of which is 585, or 1.21875 *
    // 480.
    EXPECT_FLOAT_EQ(kel::FitOrthographicSize(reference, {1080.0f, 1920.0f}), 480.0f);
    EXPECT_NEAR(kel::FitOrthographicSize(reference, {1080.0f, 2340.0f}), 1.21875f * 480.0f, 1e-3f);
    EXPECT_FLOAT_EQ(kel::FitOrthographicSize(reference, {1536.0f, 2048.0f}), 480.0f) << "wider: same height";

    kel::ViewTransform narrow{{1080.0f, 2340.0f}, {}, kel::FitOrthographicSize(reference, {1080.0f, 2340.0f})};
    const Vec2 centre = narrow.ScreenToWorld({540.0f, 1170.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    // The canvas's right edge meets the screen's right edge exactly.
    EXPECT_NEAR(narrow.WorldToScreen({270.0f, 0.0f}).x, 1080.0f, 1e-3f);
    // On a wider screen the height decides: the canvas's top edge, y = 480, meets row 2048. Screen
    // y grows upwards here.
    kel::ViewTransform wide{{1536.0f, 2048.0f}, {}, 480.0f};
    EXPECT_NEAR(wide.WorldToScreen({0.0f, 480.0f}).y, 2048.0f, 1e-3f);
}

TEST(PngDecoder, ReadsTheShippedPicturesAsSdlImageDoes) {
    for (const char* file : {"art/memo/page.png", "art/memo/hint.png"}) {
        const std::vector<std::uint8_t> bytes = test::ReadFileBytes(test::GameAssets() / file);
        std::string error;
        // The picture read through the general decoder is the reference for DecodePng; equal bytes
        // mean the two agree on channel order and row order as well as on colours.
        const auto expected = kel::DecodePicture(bytes, 4096, error);
        ASSERT_NE(expected, nullptr) << error;
        const auto decoded = kel::DecodePng(bytes, 4096, error);
        ASSERT_TRUE(decoded) << file << ": " << error;
        EXPECT_EQ(decoded->width, expected->Width()) << file;
        EXPECT_EQ(decoded->height, expected->Height()) << file;
        EXPECT_TRUE(decoded->bytes == expected->Bytes()) << file << ": the same pixels, rows from the bottom";
    }
}

TEST(PngDecoder, RefusesWhatIsNotAPngOfAllowedSizeBeforeDecoding) {
    const std::vector<std::uint8_t> page = test::ReadFileBytes(test::GameAssets() / "art/memo/page.png");
    // The edits and cuts below reach up to byte 100, so a shorter file would be read out of
    // bounds.
    ASSERT_GT(page.size(), 100u);
    // The page with `bytes` written over it from `offset` on.
    const auto changed = [&](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        // Works on a copy, so each case differs from the intact page by its own edit only.
        std::vector<std::uint8_t> copy = page;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(offset));
        return copy;
    };
    const auto withSize = [&](std::uint32_t width, std::uint32_t height) {
        const auto byte = [](std::uint32_t value, int shift) {
            return static_cast<std::uint8_t>(value >> shift);
        };
        // In a PNG the width and height are big-endian 32-bit numbers at bytes 16 and 20, after
        // the 8-byte signature and the length and type of the header chunk. The chunk's checksum
        // is left as it was, which the last case relies on.
        return changed(16, {byte(width, 24), byte(width, 16), byte(width, 8), byte(width, 0),
                            byte(height, 24), byte(height, 16), byte(height, 8), byte(height, 0)});
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // With a limit of 480, a width of 481 is the smallest that is refused as too large. The size
    // cases must fail with the decoder's own message, which shows that the size is looked at
    // before libpng sees the data.
    const Case cases[] = {
        {"nothing", {}, "not a PNG picture"},
        {"the signature alone", std::vector<std::uint8_t>(page.begin(), page.begin() + 8),
         "not a PNG picture"},
        {"a JPEG", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0}, "not a PNG picture"},
        {"a first chunk that is not the header", changed(12, {'X'}), "not a PNG picture"},
        {"too wide", withSize(481, 480), "a picture of 481 x 480 pixels, larger than 480 x 480"},
        {"no rows", withSize(360, 0), "a picture of 360 x 0 pixels, which is empty"},
        {"cut short", std::vector<std::uint8_t>(page.begin(), page.begin() + 100), "undecodable PNG: "},
        // The size fits the limit but not the header's checksum: libpng's own check of the header.
        {"a header changed after its checksum", withSize(100, 100), "undecodable PNG: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(kel::DecodePng(c.bytes, 480, error)) << c.what;
        // Only the beginning is compared, because after "undecodable PNG: " come the library's own
        // words.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.what;
    }
    const std::optional<kel::PictureSize> size = kel::ReadPngSize(page);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 360u);
    EXPECT_EQ(size->height, 480u);
}

TEST(RichText, TagsAreInvisibleEntriesThatSetTheStyle) {
    kel::TextStyle base;
    const auto chars = kel::ParseRichText("a<b>b<color=#ff0000>c</color></b><i>d", base, true);
    // There is one entry per character of the source, tags included: a, <b>, b, the colour tag of
    // 15, c, </color> of 8, </b>, <i> and d. That puts c at index 1 + 3 + 1 + 15 = 20, the index
    // used below.
    ASSERT_EQ(chars.size(), 1 + 3 + 1 + 15 + 1 + 8 + 4 + 3 + 1);
    std::string visible;
    for (const auto& c : chars) {
        if (c.visible) {
            // Narrowing to char loses nothing here, since the visible characters of the sample are
            // ASCII.
            visible += static_cast<char>(c.code);
        }
    }
    EXPECT_EQ(visible, "abcd");
    EXPECT_FALSE(chars[0].style.bold);
    EXPECT_TRUE(chars[4].style.bold);
    EXPECT_EQ(chars[20].code, U'c');
    EXPECT_EQ(chars[20].style.color, (kel::Color{1, 0, 0, 1}));
    EXPECT_TRUE(chars[20].style.bold);
    EXPECT_FALSE(chars.back().style.bold);
    EXPECT_TRUE(chars.back().style.italic);

    // Unknown tags, unmatched closings and rich text turned off are all plain text.
    for (const auto& [text, rich] : {std::pair{"<ruby=x>y</b>", true}, std::pair{"<b>x</b>", false}}) {
        for (const auto& c : kel::ParseRichText(text, base, rich)) {
            EXPECT_TRUE(c.visible) << text;
        }
    }
    // A byte that cannot occur in UTF-8 becomes the replacement character U+FFFD instead of ending
    // the text.
    EXPECT_EQ(kel::DecodeUtf8("日本\xff"), (std::u32string{U'日', U'本', 0xFFFD}));
    EXPECT_EQ(kel::EncodeUtf8(U"提灯"), "提灯");
}

// A headless engine over a scratch asset folder that has the game's fonts file.
struct MediaTest : ::testing::Test {
    // Members are destroyed in reverse order, so the runner goes before the two folders it works
    // in. Keep it declared after them.
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    // Belongs to the engine inside the runner; the fixture only borrows it.
    kel::Scene* scene = nullptr;

    // WriteAssets comes before the runner is created, so a derived fixture's files are in place
    // when the engine starts. Being virtual, it runs the derived version here.
    void SetUp() override {
        test::CopyGameAsset(assets, "fonts.json");
        assets.Write("scenes/Empty.json", R"({"nodes": []})");
        WriteAssets();
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        scene = runner->GetEngine().Scenes().LoadSceneNow("Empty");
        ASSERT_NE(scene, nullptr);
    }
    virtual void WriteAssets() {}
    kel::SceneNode& Add(const char* name) { return scene->Root().CreateChild(name); }
};

TEST_F(MediaTest, TheLayoutQueryGivesEveryCodePointAnXAndAnAdvanceAndTagsNoRoom) {
    kel::SceneNode& node = Add("Text");
    node.SetSize({400.0f, 50.0f});
    auto& text = node.AddComponent<kel::UiText>();
    text.SetFontSize(24.0f);
    const std::string sample = "提灯<b>の</b>夜 Night";
    const auto placed = text.LayOutLine(sample);
    // Tags take entries too, so an index into the result is also an index into the decoded source
    // text.
    ASSERT_EQ(placed.size(), kel::DecodeUtf8(sample).size());
    EXPECT_FLOAT_EQ(placed[0].x, -200.0f) << "upper left: the first character starts at the box's left edge";
    // Walks along the line: each entry has to start where the one before ended. A tag has an
    // advance of 0, so the character after it starts at the same x as the tag.
    float x = placed[0].x;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(placed[i].x, x, 1e-3f) << i;
        if (!placed[i].visible) {
            EXPECT_EQ(placed[i].advance, 0.0f) << i;
        } else {
            EXPECT_GT(placed[i].advance, 0.0f) << i;
        }
        x += placed[i].advance;
    }
    EXPECT_NEAR(placed[0].advance, 24.0f, 1.0f) << "a CJK character is about one em wide";

    text.SetAlignment(kel::TextAnchor::MiddleCenter);
    const auto centred = text.LayOutLine("ab");
    // Two characters centred on the node's origin start half their joint width to its left.
    EXPECT_NEAR(centred[0].x, -(centred[0].advance + centred[1].advance) / 2.0f, 1e-3f);
}

TEST_F(MediaTest, WrappedLinesNeverExceedTheBox) {
    kel::SceneNode& node = Add("Text");
    node.SetSize({150.0f, 400.0f});
    auto& text = node.AddComponent<kel::UiText>();
    for (const char* sample : {"The lanterns went out one by one along the alley of the festival.",
                               "夏祭りの夜、提灯の灯りがひとつずつ消えていきました。", "Averyveryverylongwordwithoutanyspace"}) {
        text.SetText(sample);
        const kel::TextLayout layout = text.LayOut();
        // Starts above any real position so that the first character counts as a line. Lines go
        // downwards, so each later line shows up as a smaller y.
        float lastY = 1e9f;
        int lines = 0;
        for (const auto& c : layout.chars) {
            if (!c.visible || c.code == U' ') {
                continue;
            }
            // The box is 150 wide and centred on the origin, so the text may reach from -75 to 75.
            // Spaces and tags were skipped above and are not held to this. The last sample has no
            // space at all and can only fit if a word is broken.
            EXPECT_GE(c.x, -75.0f - 1e-3f) << sample;
            EXPECT_LE(c.x + c.advance, 75.0f + 1e-3f) << sample;
            if (c.y < lastY) {
                ++lines;
                lastY = c.y;
            }
        }
        EXPECT_GT(lines, 1) << sample;
    }
}

// Written by PingTarget, which the scene loader creates, and read by the tests. AnimationTest sets
// the count and the clip back before each of its tests.
int g_pings = 0;
int g_lastPing = 0;
std::string g_lastClip;

// Receives the events of an animation. The controller finds its methods by the names given in
// Reflect, so those names must match the "handler" entries in the controller's JSON. One handler
// takes a number and the other an asset, to cover both kinds of argument.
class PingTarget : public kel::Component {
public:
    void Ping(int n) {
        ++g_pings;
        g_lastPing = n;
    }
    void Sound(const kel::AssetKey& clip) { g_lastClip = clip.key; }
    static void Reflect(kel::TypeBuilder& type) {
        type.Handler("Ping", &PingTarget::Ping);
        type.Handler("Sound", &PingTarget::Sound);
    }
};

struct AnimationTest : MediaTest {
    void WriteAssets() override {
        // SetUp calls WriteAssets before every test, so the counters start from zero each time.
        g_pings = 0;
        g_lastClip.clear();
        // The events at 0.5 and 0.55 lie less than one frame of 0.1 s apart, so the test can see
        // each fire on its own frame. The "active" track switches at 0.75 rather than blending.
        // The second layer has one state without a duration, and "*" lets Reset leave any state.
        assets.Write("anim/box.json", R"({
            "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Reset", "type": "bool"}],
            "layers": [{"default": "Closed", "states": [
                {"name": "Closed", "duration": 0.5, "loop": true},
                {"name": "Opening", "duration": 1.0,
                 "tracks": [{"node": "Lid", "property": "positionY", "keys": [[0, 0], [1, 100]]},
                            {"node": "Lid", "property": "active", "keys": [[0, true], [0.75, false]]}],
                 "events": [{"time": 0.5, "handler": "Ping", "arg": 3},
                            {"time": 0.55, "handler": "Sound", "asset": "audio/creak.wav"}]}],
              "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open", "mode": "trigger"}]},
                              {"from": "*", "to": "Closed", "conditions": [{"parameter": "Reset", "mode": "true"}]}]},
              {"states": [{"name": "Idle"}]}]})");
        assets.Write("scenes/Box.json", R"({"nodes": [{"name": "Box", "components": [
            {"type": "PingTarget"}, {"type": "AnimController", "controller": "anim/box.json"}],
            "children": [{"name": "Lid"}]}]})");
    }
};

TEST_F(AnimationTest, TransitionsTriggersNormalisedTimesAndEvents) {
    runner->SetFrameTime(0.1f);
    kel::Scene* box = runner->GetEngine().Scenes().LoadSceneNow("Box");
    ASSERT_NE(box, nullptr);
    kel::SceneNode& lid = *box->Root().FindPath("Box/Lid");
    auto& anim = *box->Root().FindPath("Box")->GetComponent<kel::AnimController>();
    ASSERT_TRUE(anim.IsLoaded());
    EXPECT_EQ(anim.LayerCount(), 2);
    EXPECT_EQ(anim.CurrentState(1).name, "Idle");
    // Dividing by a duration of 0 would give no usable number, so such a state counts as finished.
    // A layer index that does not exist gives an empty state and no error.
    EXPECT_EQ(anim.CurrentState(1).normalizedTime, 1.0f) << "a state of no duration reads 1";
    EXPECT_EQ(anim.CurrentState(5).name, "");

    runner->RunFrames(7); // 0.7 s in a looping state of 0.5 s
    EXPECT_TRUE(anim.CurrentState(0).IsName("Closed"));
    EXPECT_TRUE(anim.CurrentState(0).loop);
    // 0.7 / 0.5 = 1.4: the whole part counts the finished loops and the fraction is the place in
    // the current one.
    EXPECT_NEAR(anim.CurrentState(0).normalizedTime, 1.4f, 1e-4f) << "looping states keep counting past 1";

    anim.SetTrigger("Open");
    EXPECT_TRUE(anim.CurrentState(0).IsName("Closed")) << "the controller moves after the frame's updates";
    // The frame that takes the transition enters the new state at time 0; it does not yet move it
    // forward.
    runner->RunFrames(1);
    EXPECT_TRUE(anim.CurrentState(0).IsName("Opening"));
    EXPECT_EQ(anim.CurrentState(0).normalizedTime, 0.0f);
    // Five frames bring the state to 0.5 s: the lid is halfway to 100 and the event at 0.5 has
    // fired, but the one at 0.55 has not, and the lid stays active until 0.75.
    runner->RunFrames(5);
    EXPECT_NEAR(lid.LocalPosition().y, 50.0f, 1e-3f);
    EXPECT_TRUE(lid.IsActiveSelf());
    EXPECT_EQ(g_pings, 1);
    EXPECT_EQ(g_lastPing, 3);
    EXPECT_EQ(g_lastClip, "");
    runner->RunFrames(1);
    EXPECT_EQ(g_lastClip, "audio/creak.wav") << "an event passes its asset";
    // 5 + 1 + 9 frames since the state began make 1.5 s of a state that lasts 1 s.
    runner->RunFrames(9);
    EXPECT_NEAR(anim.CurrentState(0).normalizedTime, 1.5f, 1e-4f) << "a state that does not loop grows past 1";
    EXPECT_NEAR(lid.LocalPosition().y, 100.0f, 1e-3f) << "and holds its last pose";
    EXPECT_FALSE(lid.IsActiveSelf());
    EXPECT_EQ(g_pings, 1) << "an event fires once";

    anim.SetTrigger("Open"); // nothing from "Opening" takes it
    runner->RunFrames(2);
    EXPECT_TRUE(anim.CurrentState(0).IsName("Opening"));
    anim.SetBool("Reset", true);
    runner->RunFrames(1);
    EXPECT_TRUE(anim.CurrentState(0).IsName("Closed")) << "the transition from any state";
    // Reset has to be cleared first, or the transition from any state would go on leading to
    // Closed. The Open trigger set while in Opening is still waiting and now takes the controller
    // straight back to Opening.
    anim.SetBool("Reset", false);
    runner->RunFrames(1);
    EXPECT_TRUE(anim.CurrentState(0).IsName("Opening")) << "a trigger stays set until a transition uses it";
    runner->RunFrames(1);
    anim.SetBool("Reset", true);
    runner->RunFrames(1);
    anim.SetBool("Reset", false);
    // Three frames in Closed without a move show that the trigger was spent on the transition
    // before.
    runner->RunFrames(3);
    EXPECT_TRUE(anim.CurrentState(0).IsName("Closed")) << "and is used up by it";
}

TEST(AnimationData, BadFilesSayWhereTheProblemIs) {
    // 70 nested arrays inside an object pass the limit of 64, which keeps a hostile or broken file
    // from exhausting the stack of a recursive parser.
    const std::string deep = R"({"layers": )" + std::string(70, '[') + std::string(70, ']') + "}";
    // A message leads from the outside in, with layer, then state or transition by index, then the
    // problem. References to states and parameters are checked at load, so a misspelt name is
    // reported here and not when the transition is due.
    const std::pair<std::string, std::string> cases[] = {
        {"{", "malformed JSON at byte 2"},
        {deep, "nested deeper than 64 arrays and objects"},
        {R"({"layers": []})", "a controller needs a list of \"layers\""},
        {R"({"layers": [{"states": [{"name": "A", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}]}]})",
         "layer 0: state 0: unknown property \"wobble\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]}]})",
         "layer 0: transition 0: no state \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"parameter": "Go", "mode": "trigger"}]}]}]})",
         "layer 0: transition 0: no parameter \"Go\""},
        {R"({"layers": [{"states": [{"name": "A", "tracks": [{"property": "position", "keys": [[0, 1]]}]}]}]})",
         "layer 0: state 0: position: a \"position\" key needs 2 numbers"},
        {R"({"layers": [{"states": [{"name": "A", "events": [{"time": 0, "handler": "Sound", "asset": 3}]}]}]})",
         "layer 0: state 0: \"asset\" must be a string"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_EQ(kel::ParseAnimData(text, error), nullptr) << text;
        EXPECT_EQ(error, message) << text;
    }
}

struct AudioTest : MediaTest {
    void WriteAssets() override {
        // Half a second of silence: 22050 samples a second, mono, 16 bit.
        std::string wav = "RIFF....WAVEfmt ";
        // WAV files store numbers with the lowest byte first, whatever the machine's own order is.
        const auto le32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                               static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
        };
        // The lengths passed to the strings are needed, since a plain literal would end at its
        // first zero byte. The format gives 44100 bytes a second, so the 22050 bytes of data below
        // last 0.5 s.
        wav += le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) + std::string("\x02\x00\x10\x00", 4);
        wav += "data" + le32(22050) + std::string(22050, '\0');
        assets.Write("audio/half.wav", wav);
        // Music is sent to the BGM group and loops; Effect has a mixer but no group and plays
        // once.
        assets.Write("scenes/Sound.json", R"({"nodes": [
            {"name": "Mixer", "components": [{"type": "SoundMixer", "groups": ["BGM", "SE"],
                                               "parameters": ["BGMVolume", "SEVolume"], "decibels": [0, 0]}]},
            {"name": "Music", "components": [{"type": "AudioChannel", "clip": "audio/half.wav", "loop": true,
                                               "output": "BGM", "mixer": "Mixer"}]},
            {"name": "Effect", "components": [{"type": "AudioChannel", "clip": "audio/half.wav", "mixer": "Mixer"}]}]})");
    }
};

TEST_F(AudioTest, SilentChannelsKeepTheClipsRealTime) {
    EXPECT_NEAR(*kel::ReadClipDuration(*runner->GetEngine().Assets().ReadFileBytes("audio/half.wav")), 0.5f, 1e-6f);
    runner->SetFrameTime(0.1f);
    kel::Scene* sound = runner->GetEngine().Scenes().LoadSceneNow("Sound");
    ASSERT_NE(sound, nullptr);
    auto& music = *sound->Root().FindPath("Music")->GetComponent<kel::AudioChannel>();
    auto& effect = *sound->Root().FindPath("Effect")->GetComponent<kel::AudioChannel>();
    music.Play();
    effect.Play();
    // 0.4 s, still inside the clip. Two more frames bring it to 0.6 s, past the end, although
    // nothing is heard: the channel goes by the clip's length and the frame time.
    runner->RunFrames(4);
    EXPECT_TRUE(effect.IsPlaying());
    runner->RunFrames(2);
    EXPECT_FALSE(effect.IsPlaying()) << "a half-second clip has ended after 0.6 s";
    EXPECT_TRUE(music.IsPlaying()) << "a looping clip goes on";
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    music.UnPause();
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioTest, MixerDecibelsAndRampsSetTheGain) {
    runner->SetFrameTime(0.1f);
    kel::Scene* sound = runner->GetEngine().Scenes().LoadSceneNow("Sound");
    auto& mixer = *sound->Root().FindPath("Mixer")->GetComponent<kel::SoundMixer>();
    auto& music = *sound->Root().FindPath("Music")->GetComponent<kel::AudioChannel>();
    // The headless engine plays through SilentAudio, which is what lets the test read a voice's
    // gain. The cast is unchecked and holds only for this backend.
    auto& silent = static_cast<kel::SilentAudio&>(runner->GetEngine().Audio());
    EXPECT_TRUE(mixer.SetFloat("BGMVolume", -20.0f));
    EXPECT_FALSE(mixer.SetFloat("Nope", 0.0f));
    float value = 0.0f;
    EXPECT_TRUE(mixer.GetFloat("BGMVolume", value));
    EXPECT_EQ(value, -20.0f);
    // Decibels turn into a factor by 10^(dB / 20), so -20 gives 0.1 and 0 gives 1. By that formula
    // -80 would still be 0.0001, but it is treated as full silence.
    EXPECT_NEAR(mixer.GroupGain("BGM"), 0.1f, 1e-5f);
    EXPECT_EQ(mixer.GroupGain("SE"), 1.0f);
    mixer.SetFloat("SEVolume", -80.0f);
    EXPECT_EQ(mixer.GroupGain("SE"), 0.0f) << "-80 dB is silence";

    music.SetVolume(1.0f);
    // Half of a one-second ramp from 1 to 0 leaves the volume at 0.5. The newer ramp starts from
    // there and reaches 1 after its own half second; had the older one gone on, it would have
    // pulled the volume down.
    music.RampVolume(0.0f, 1.0f);
    runner->RunFrames(5);
    EXPECT_NEAR(music.Volume(), 0.5f, 1e-4f);
    music.RampVolume(1.0f, 0.5f); // a newer ramp replaces the older
    runner->RunFrames(5);
    EXPECT_NEAR(music.Volume(), 1.0f, 1e-4f);
    EXPECT_FALSE(music.IsRamping());
    runner->RunFrames(1);
    const kel::AudioDevice::Voice voice = 0;
    // 1.0 * 0.1 = 0.1. Voice 0 is taken to be the music's, as Music is the first audio channel in
    // the scene.
    EXPECT_NEAR(silent.Gain(voice), 0.1f, 1e-4f) << "the channel's volume times its group's gain";
}

struct ScrollTest : MediaTest {
    void WriteAssets() override {
        // The view is 300 high and the content 900, so the content can travel 600: from y = -300,
        // with its top at the view's top, to y = 300, with its bottom at the view's bottom. The
        // row carries a button, so that a drag has to be taken over from something that also wants
        // the press.
        assets.Write("scenes/List.json", R"({"nodes": [
            {"name": "View", "size": [300, 300], "components": [{"type": "UiImage"}, {"type": "RectMask"},
                                                             {"type": "ScrollView", "content": "View/Content"}],
             "children": [{"name": "Content", "size": [300, 900], "position": [0, -300], "children": [
                {"name": "Row", "position": [0, 400], "size": [300, 100], "components": [{"type": "UiImage"}, {"type": "UiButton"}]}]}]}]})");
    }
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsEndsAndThePositionCanBeSet) {
    kel::Scene* list = runner->GetEngine().Scenes().LoadSceneNow("List");
    ASSERT_NE(list, nullptr);
    auto& scroll = *list->Root().FindPath("View")->GetComponent<kel::ScrollView>();
    kel::SceneNode& content = *list->Root().FindPath("View/Content");
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f) << "the content starts with its top at the top";
    // A drag that starts on a row of the list scrolls it: up by the drag less the threshold, plus a
    // little fling.
    runner->Drag({270.0f, 550.0f}, {270.0f, 700.0f}, 10);
    runner->RunFrames(1);
    // The content began at -300, so this is the distance it has travelled. The finger moves 150;
    // the bounds leave room for the part lost to the threshold and for the fling, without fixing
    // either.
    const float moved = content.LocalPosition().y + 300.0f;
    EXPECT_GT(moved, 130.0f);
    EXPECT_LT(moved, 175.0f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f - moved / 600.0f, 1e-4f);
    // 500 more than covers what is left of the 600, so the content has to stop at its end. The 30
    // frames let any fling run out before the position is read.
    runner->Drag({270.0f, 400.0f}, {270.0f, 900.0f}, 10);
    runner->RunFrames(30);
    EXPECT_FLOAT_EQ(content.LocalPosition().y, 300.0f) << "clamped at the bottom end";
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content.LocalPosition().y, 0.0f);
    scroll.SetContentSize({300.0f, 340.0f});
    // With a height of 340 only 40 can be scrolled. The content stays centred at y = 0 with 20
    // beyond each edge, which is again 0.5.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-4f);
}

struct RenderTest : MediaTest {
    void WriteAssets() override {
        assets.Write("art/disc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="30" fill="#2e86de"/></svg>)");
        // One node for each way of drawing: a plain colour, a turned and half-transparent box, an
        // SVG sprite, a box cut by a mask and rich text in two scripts. Changing any of them means
        // renewing the stored picture, and the single pixels checked in the test depend on these
        // positions.
        assets.Write("scenes/Fixture.json", R"({"nodes": [
            {"name": "Back", "size": [540, 960], "components": [{"type": "UiImage", "color": "#203040"}]},
            {"name": "Red", "position": [-150, 300], "size": [120, 80], "components": [{"type": "UiImage", "color": "#e74c3c"}]},
            {"name": "Turned", "position": [100, 300], "rotation": 45, "size": [100, 100],
             "components": [{"type": "UiImage", "color": [0.2, 0.8, 0.3, 0.5]}]},
            {"name": "Disc", "position": [0, 80], "size": [200, 200], "components": [{"type": "UiImage", "sprite": "art/disc.svg"}]},
            {"name": "Clip", "position": [0, -150], "size": [200, 60], "components": [{"type": "RectMask"}],
             "children": [{"name": "Wide", "size": [500, 200], "components": [{"type": "UiImage", "color": "#f1c40f"}]}]},
            {"name": "Words", "position": [0, -330], "size": [500, 80],
             "components": [{"type": "UiText", "text": "Lantern <b>Night</b> 提灯の<color=#ff8080>夜</color>",
                             "fontSize": 36, "alignment": "MiddleCenter"}]}]})");
    }
};

TEST_F(RenderTest, AFixtureSceneDrawsLikeItsStoredPicture) {
    ASSERT_NE(runner->GetEngine().Scenes().LoadSceneNow("Fixture"), nullptr);
    runner->RunFrames(1);
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), pixels, width, height));
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    const auto expectedFile = std::filesystem::path(LANTERN_SOURCE_DIR) / "tests/fixtures/render/fixture.png";
    // Setting this variable replaces the stored picture with what is drawn now. The comparison
    // below then runs against the new file, so such a run says nothing about whether the drawing
    // was right.
    if (std::getenv("LANTERN_UPDATE_PICTURES")) {
        ASSERT_TRUE(runner->Backend().SaveScreenshot(runner->GetEngine(), expectedFile));
    }
    SDL_Surface* loaded = IMG_Load(expectedFile.c_str());
    ASSERT_NE(loaded, nullptr) << expectedFile;
    // On a little-endian machine this format lies in memory as red, green, blue, alpha, the order
    // of the captured pixels, so the two can be compared byte by byte.
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(expected->w, width);
    ASSERT_EQ(expected->h, height);
    // Small differences of edge smoothing are allowed; a moved, missing or recoloured shape is not.
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        // Rows of a surface may be padded, so each is found by its pitch; the captured pixels have
        // no padding and are indexed by width.
        const auto* row = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch;
        for (int x = 0; x < width * 4; ++x) {
            if (std::abs(int(row[x]) - int(pixels[static_cast<std::size_t>(y * width * 4 + x)])) > 24) {
                ++differing;
            }
        }
    }
    SDL_FreeSurface(expected);
    // 540 * 960 * 4 / 500 allows 4147 channel values out of about two million, or 0.2 %.
    EXPECT_LT(differing, width * height * 4 / 500) << "channels differing by more than 24";

    // Takes pixels counted from the top left. A node at (x, y) is at column 270 + x and row 480 -
    // y: the red box at (-150, 300) is found at (120, 180).
    const auto at = [&](int x, int yFromTop) {
        const std::uint8_t* p = &pixels[static_cast<std::size_t>((yFromTop * width + x) * 4)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(120, 180), (std::array<int, 3>{0xe7, 0x4c, 0x3c})) << "the red box";
    EXPECT_EQ(at(20, 20), (std::array<int, 3>{0x20, 0x30, 0x40})) << "the background";
    // The mask reaches 100 to each side of the middle and the box in it 250. A pixel 160 to the
    // right is therefore inside the box but outside the mask, while the one at 90 is inside both.
    EXPECT_EQ(at(270 + 160, 630), (std::array<int, 3>{0x20, 0x30, 0x40})) << "the wide box is clipped by its mask";
    EXPECT_EQ(at(270 + 90, 630), (std::array<int, 3>{0xf1, 0xc4, 0x0f})) << "inside the mask";
}

TEST_F(RenderTest, TurnedPicturesKeptUprightDrawAsTheyDidWhenDrawnDirectly) {
    // Six angles from 12.5 to 177.5 degrees, none of them a multiple of 90, in two rows of three
    // that leave room between the pictures. Sprites and half-transparent colours take turns.
    for (int i = 0; i < 6; ++i) {
        kel::SceneNode& node = Add(("Turned" + std::to_string(i)).c_str());
        node.SetLocalPosition(kel::Vec2{static_cast<float>(i % 3) * 160.0f - 160.0f, static_cast<float>(i / 3) * 200.0f});
        node.SetLocalRotation(kel::Vec3{0.0f, 0.0f, 12.5f + 33.0f * static_cast<float>(i)});
        node.SetSize({110.0f, 70.0f});
        auto& image = node.AddComponent<kel::UiImage>();
        if (i % 2 == 0) {
            image.SetSprite({"art/disc.svg"});
        } else {
            image.SetColor({0.9f, 0.4f, 0.1f, 0.7f});
        }
    }
    std::vector<std::uint8_t> direct, kept;
    int width = 0;
    int height = 0;
    // The first frame draws the turned pictures directly; from the second on they come from the cache.
    ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), direct, width, height));
    // Each capture overwrites the one before, so it is the third frame that is compared with the
    // first.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), kept, width, height));
    }
    int differing = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        differing += std::abs(int(direct[i]) - int(kept[i])) > 24 ? 1 : 0;
    }
    EXPECT_LT(differing, 200) << "only edge pixels may differ";
}

TEST_F(RenderTest, AWindowThatWaitsForNoPictureDrawsEachOnceItIsDecoded) {
    // Has to come before the scene is loaded and drawn: with a wait of 0 the renderer does not
    // hold up a frame for a picture that is still being decoded.
    runner->Backend().RendererFor(runner->GetEngine()).SetDecodeWait(0.0);
    ASSERT_NE(runner->GetEngine().Scenes().LoadSceneNow("Fixture"), nullptr);
    const kel::Renderer& renderer = runner->Backend().RendererFor(runner->GetEngine());
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    // Each capture draws a frame; the disc's comes while one is drawn, and shows on the next.
    const auto start = std::chrono::steady_clock::now();
    // Captures at least once, since decoding starts only when a frame asks for the picture. The
    // limit of ten seconds turns a decoder that hangs into a failed test.
    do {
        ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), pixels, width, height));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (renderer.Decoding() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    ASSERT_FALSE(renderer.Decoding());
    // Decoding may have finished after the last frame of the loop was drawn, so one more is needed
    // before the disc is certain to be in the pixels.
    ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), pixels, width, height));
    // The disc's centre at (0, 80) is row 480 - 80 = 400 and column 270.
    const std::uint8_t* disc = &pixels[static_cast<std::size_t>(((height / 2 - 80) * width + width / 2) * 4)];
    EXPECT_EQ((std::array<int, 3>{disc[0], disc[1], disc[2]}), (std::array<int, 3>{0x2e, 0x86, 0xde})) << "the disc";
}

TEST(StretchSvgToBox, ScalesTheContentToTheBoxOnlyWhenItsShapeDiffers) {
    const std::string square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="32" height="64"/></svg>)";
    // An empty result tells the caller to use the SVG as it is. Text that cannot be understood
    // gives the same answer, as the loop at the end shows.
    EXPECT_EQ(kel::StretchSvgToBox(square, 128, 128), "") << "the same shape";
    // 64 x 64 into 256 x 64 scales by 4 across and 1 down. In the second example the view box
    // starts at (10, 20) and measures 100 x 50, so the scales are 1 and 2 and the origin moves by
    // -10 * 1 and -20 * 2.
    EXPECT_EQ(kel::StretchSvgToBox(square, 256, 64),
              R"x(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="64" viewBox="0 0 256 64">)x"
              R"x(<g transform="matrix(4 0 0 1 0 0)"><rect width="32" height="64"/></g></svg>)x");
    const std::string boxed = R"(<svg viewBox="10 20 100 50"><circle r="5"/></svg>)";
    EXPECT_EQ(kel::StretchSvgToBox(boxed, 100, 100),
              R"x(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)x"
              R"x(<g transform="matrix(1 0 0 2 -10 -40)"><circle r="5"/></g></svg>)x");
    for (const char* broken : {"", "<svg", "<svg width=\"10\">", "<svg/>", "<svg width=\"a\" height=\"1\"></svg>"}) {
        EXPECT_EQ(kel::StretchSvgToBox(broken, 10, 20), "") << broken;
    }
}

TEST_F(RenderTest, AnSvgInABoxOfAnotherShapeIsDrawnSharp) {
    assets.Write("art/halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                                   R"(<rect width="32" height="64" fill="#ff0000"/><rect x="32" width="32" height="64" fill="#0000ff"/></svg>)");
    kel::SceneNode& node = Add("Halves");
    // Eight times as wide as the picture and equally high, so its shape differs and one of its own
    // pixels would cover eight on the screen.
    node.SetSize({512.0f, 64.0f});
    node.AddComponent<kel::UiImage>().SetSprite({"art/halves.svg"});
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), pixels, width, height));
    // Along the middle row, the colours change from red to blue within a pixel or two, not over the
    // eight pixels a stretched 64-pixel picture would blur them across.
    const int y = height / 2;
    // Counts pixels whose red is neither nearly full nor nearly gone, over the 40 pixels on each
    // side of the seam in the middle of the screen.
    int between = 0;
    for (int x = width / 2 - 40; x < width / 2 + 40; ++x) {
        const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
        between += (p[0] > 40 && p[0] < 215) ? 1 : 0;
    }
    EXPECT_LE(between, 2);
}

TEST_F(MediaTest, EmptyOrUndecodablePicturesDrawNothingAndAreLoggedOnce) {
    assets.Write("art/empty.svg", "");
    assets.Write("art/empty.png", "");
    // Has the right signature and nonsense after it, so it passes for a PNG at first glance and
    // fails in the decoder.
    assets.Write("art/garbage.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x5a'));
    assets.Write("art/disguised.png", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"); // not read as the GIF it is
    assets.Write("scenes/Broken.json", R"({"nodes": [
        {"name": "A", "size": [50, 50], "components": [{"type": "UiImage", "sprite": "art/empty.svg", "color": "#ff0000"}]},
        {"name": "B", "size": [50, 50], "components": [{"type": "UiImage", "sprite": "art/empty.png", "color": "#ff0000"}]},
        {"name": "C", "size": [50, 50], "components": [{"type": "UiImage", "sprite": "art/garbage.png", "color": "#ff0000"}]},
        {"name": "D", "size": [50, 50], "components": [{"type": "UiImage", "sprite": "art/disguised.png", "color": "#ff0000"}]}]})");
    kel::Scene* broken = runner->GetEngine().Scenes().LoadSceneNow("Broken");
    ASSERT_NE(broken, nullptr);
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    for (const float side : {50.0f, 80.0f}) { // an SVG is made again for a new size; a broken one is not
        // Resizing makes the renderer want the SVG at a new size, which would log its error a
        // second time if the failure were not remembered.
        broken->Root().FindPath("A")->SetSize({side, side});
        ASSERT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), pixels, width, height));
    }
    const std::size_t centre = (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) + static_cast<std::size_t>(width / 2)) * 4;
    // All four nodes are tinted red and lie at the centre. If a missing picture were drawn as a
    // plain box, the red channel there would be 0xFF.
    EXPECT_NE(pixels[centre], 0xFF) << "no red box where a picture is missing";
    const auto lines = runner->Platform().LogLines();
    for (const char* sprite : {"art/empty.svg", "art/empty.png", "art/garbage.png", "art/disguised.png"}) {
        const std::string start = std::string("Sprite error: ") + sprite + ": ";
        // Two frames were drawn, so a count of 1 shows both that the error was reported and that
        // it was not repeated.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); }), 1)
            << sprite;
    }
}

// A picture that would keep the decoder busy for long, or fill the memory, is refused before it is
// decoded; the largest the game ships is far within the limits.
TEST(PictureWork, IsBoundedBeforeAnythingIsDecoded) {
    const auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    const auto svg = [&](const std::string& body) {
        return bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 540 960">)" + body + "</svg>");
    };
    // As many squares as the limit allows; the svg element around them counts too, which makes
    // 1001. Cutting off the seven characters of one "<rect/>" gives exactly 1000.
    std::string squares;
    for (std::size_t i = 0; i < kel::PICTURE_SVG_ELEMENTS_MAX; ++i) {
        squares += "<rect/>";
    }
    std::string points = "M0 0";
    // Each step adds four characters and two numbers, so by the time the text is twice the limit
    // long the path holds 20000 numbers. The numbers in the surrounding svg element then push the
    // document over the limit.
    while (points.size() < 2 * kel::PICTURE_SVG_NUMBERS_MAX) {
        points += " 1 2";
    }
    std::vector<std::uint8_t> wide = test::ReadFileBytes(test::GameAssets() / "art/memo/page.png");
    ASSERT_GT(wide.size(), 24u);
    // Changes only the top byte of the width: 0x7F000168 is 2130706792, the number in the message,
    // as the lower bytes still hold 360.
    wide[16] = 0x7f; // the header says over 2 billion pixels wide
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        bool svg;
        const char* problem;
    };
    const Case cases[] = {
        {"the largest shipped SVG", test::ReadFileBytes(test::GameAssets() / "art/rooms/bg011.svg"), true, ""},
        {"as many elements as may be", svg(squares.substr(7)), true, ""},
        {"one element more", svg(squares), true, "too many elements: 1001 (at most 1000)"},
        {"a path of too many points", svg("<path d=\"" + points + "\"/>"), true, "too many numbers: 20006 (at most 20000)"},
        {"too many bytes", svg(std::string(kel::PICTURE_SVG_BYTES_MAX, ' ')), true, "too large: 524356 bytes (at most 524288)"},
        {"the memo's page", test::ReadFileBytes(test::GameAssets() / "art/memo/page.png"), false, ""},
        {"a PNG that says it is too wide", wide, false, "too large: 2130706792 x 480"},
        {"no PNG at all", bytes("GIF89a"), false, ""}, // for the decoder to refuse
    };
    for (const Case& c : cases) {
        // An empty answer means only that the work is bounded, not that the file can be decoded;
        // that is why the GIF gets one.
        EXPECT_EQ(kel::PictureWorkProblem(c.file, c.svg, 4096), c.problem) << c.what;
    }
    std::string error;
    EXPECT_FALSE(kel::DecodePicture(wide, 4096, error));
    EXPECT_EQ(error, "too large: 2130706792 x 480") << "refused from its header, not decoded";

    // Within the limits, a thousand squares that each cover the whole picture would take seconds.
    std::string covers;
    // 999 squares and the svg element make the 1000 that are allowed, so the count cannot be what
    // refuses this picture. The assertion below confirms it, which leaves the drawing time as the
    // reason.
    for (std::size_t i = 0; i + 1 < kel::PICTURE_SVG_ELEMENTS_MAX; ++i) {
        covers += R"(<rect width="540" height="960" fill="#)" + std::to_string(100000 + i) + "\"/>";
    }
    const std::vector<std::uint8_t> heavy = svg(covers);
    ASSERT_EQ(kel::PictureWorkProblem(heavy, true, 4096), "");
    const auto start = std::chrono::steady_clock::now();
    std::string problem;
    // Before drawing at full size the rasteriser estimates the time from smaller drawings, and it
    // returns null with a reason when the estimate is too high.
    EXPECT_EQ(kel::RasteriseSvg(heavy.data(), heavy.size(), 540, 960, problem), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800)) << "only the small ones were drawn";
    // The 36 characters end just before the estimated time, which varies with the machine.
    EXPECT_EQ(problem.substr(0, 36), "too slow to draw at 540 x 960 (about") << problem;
    const std::vector<std::uint8_t> room = test::ReadFileBytes(test::GameAssets() / "art/rooms/bg011.svg");
    // A shipped room at the same size must still pass, so the time limit cannot be tightened at
    // the expense of the game's own pictures. The caller owns the surface and has to free it.
    SDL_Surface* drawn = kel::RasteriseSvg(room.data(), room.size(), 540, 960, problem);
    ASSERT_NE(drawn, nullptr) << problem;
    EXPECT_EQ(drawn->w, 540);
    SDL_FreeSurface(drawn);
}

TEST(ClipDuration, ReadersStopAtEveryBoundOfTheirFile) {
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    // Mono, 8 bits, 8000 samples and so 8000 bytes a second.
    const std::string format = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                               std::string("\x01\x00\x08\x00", 4);
    const auto clip = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    // Chunk sizes that wrap a 32-bit offset back onto the chunk, or run past the end.
    for (const std::uint32_t size : {0xFFFFFFF8u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        EXPECT_EQ(kel::ReadClipDuration(clip("RIFF" + le32(0) + "WAVE" + "JUNK" + le32(size) + format)), std::nullopt) << size;
    }
    const auto data = "data" + le32(0xFFFFFFF0u) + std::string(4000, '\0');
    // The chunk claims almost 4 GB but 4000 bytes follow: 4000 / 8000 = 0.5 s.
    EXPECT_NEAR(*kel::ReadClipDuration(clip("RIFF" + le32(0) + "WAVE" + format + data)), 0.5f, 1e-6f)
        << "a data chunk longer than the file counts what is there";
    EXPECT_EQ(kel::ReadClipDuration(clip("RIFF\x01\x00\x00\x00WAVE")), std::nullopt);
    // 4 + 23 bytes are exactly an Ogg page header, whose last byte announces 255 segments that the
    // file does not contain.
    EXPECT_EQ(kel::ReadClipDuration(clip("OggS" + std::string(23, '\xFF'))), std::nullopt) << "a page past the end";
    EXPECT_EQ(kel::ReadClipDuration({}), std::nullopt);
}

TEST_F(RenderTest, ACameraDrawsIntoATargetThatCanBeReadBack) {
    kel::Scene* fixture = runner->GetEngine().Scenes().LoadSceneNow("Fixture");
    kel::SceneNode& cameraNode = fixture->Root().CreateChild("Capture");
    cameraNode.SetLocalPosition(kel::Vec2{-150.0f, 300.0f}); // looking at the red box
    auto& camera = cameraNode.AddComponent<kel::Camera>();
    // Half the height, so the camera sees 40 x 40 units, well inside the red box of 120 x 80, and
    // the whole target turns red.
    camera.SetOrthographicSize(20.0f);
    kel::RenderTarget target(32, 32);
    camera.SetTarget(&target);
    kel::PixelTexture copy(40, 40);
    // Reading before the camera has drawn fails and is not answered with blank pixels, so the
    // caller can tell the two apart.
    EXPECT_FALSE(target.ReadPixels(0, 0, 32, 32, copy, 0, 0)) << "nothing drawn yet";
    runner->RunFrames(1);
    // The 32 x 32 pixels land at (4, 8) in the copy and cover columns 4 to 35 and rows 8 to 39.
    // Pixel (20, 20) is among them and (0, 0) is not.
    ASSERT_TRUE(target.ReadPixels(0, 0, 32, 32, copy, 4, 8));
    const kel::Color inside = copy.GetPixel(20, 20);
    EXPECT_NEAR(inside.r, 0xe7 / 255.0f, 0.01f);
    EXPECT_EQ(copy.GetPixel(0, 0).a, 0.0f) << "outside the read rectangle the copy keeps its pixels";
    EXPECT_EQ(runner->GetEngine().MainCamera(), nullptr) << "a camera with a target is not the main camera";
}

} // namespace

// Makes the type name known before main runs, as the Box scene refers to PingTarget by name.
static const kel::ComponentRegistration<PingTarget> g_pingTarget("PingTarget");
