// Every room as the game draws it: no two rooms may look the same. With LANTERN_HOUSE_PICTURES set
// to a folder, the test also writes there a picture of every room (bgNNN.png), the contact sheet of
// the whole house (house-sheet.png) and one picture per lock beside the room of its clue
// (lockNN.png), for the art and for docs/.
#include "game/PlayScene.h"
#include "game/rooms/QuizData.h"

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace {

using test::PlaySceneTest;

constexpr int ROOM_PIXELS = 540;
constexpr int ROOM_TOP = 90; // the room view's top row on the 540 x 960 screen

// Where each lock's clue is seen (the first room of it, where it is split).
const std::map<int, std::vector<int>> g_lockClues = {
    {52, {20}}, {53, {4}}, {54, {19}}, {55, {7, 8}}, {56, {10}}, {57, {22}}, {58, {35, 36}}, {59, {45}},
    {60, {13}}, {61, {3, 14, 39}}, {62, {16}}, {63, {42}}, {64, {31}}, {65, {76, 77, 78}}, {66, {24, 25, 26, 27}},
    {67, {34, 48}}, {68, {6}}, {69, {18}}, {70, {5}}, {71, {31, 33, 37}}, {72, {46}}, {73, {40}}, {74, {15}},
    {75, {48}}};

using Picture = std::vector<std::uint8_t>; // ROOM_PIXELS square, R G B A

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface NewSurface(int width, int height) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
}

// Copies a room picture into `sheet` at (x, y), scaled to `size` pixels square.
void Place(const Picture& room, SDL_Surface* sheet, int x, int y, int size) {
    Surface source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(room.data()), ROOM_PIXELS, ROOM_PIXELS, 32,
                                                      ROOM_PIXELS * 4, SDL_PIXELFORMAT_ABGR8888));
    SDL_Rect target{x, y, size, size};
    SDL_BlitScaled(source.get(), nullptr, sheet, &target);
}

void Save(SDL_Surface* surface, const std::filesystem::path& file) {
    ASSERT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << file << ": " << SDL_GetError();
}

struct HouseViewsTest : PlaySceneTest {
    // The room `no` as drawn in the play scene's room view.
    Picture Draw(int no) {
        Scene()->ChangeBG(no);
        runner->RunFrames(1);
        std::vector<std::uint8_t> screen;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), screen, width, height));
        Picture room(static_cast<std::size_t>(ROOM_PIXELS * ROOM_PIXELS * 4));
        for (int row = 0; row < ROOM_PIXELS && ROOM_TOP + row < height; ++row) {
            std::memcpy(&room[static_cast<std::size_t>(row * ROOM_PIXELS * 4)],
                        &screen[static_cast<std::size_t>(((ROOM_TOP + row) * width) * 4)], ROOM_PIXELS * 4);
        }
        return room;
    }

    void WritePictures(const std::vector<Picture>& rooms, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        constexpr int columns = 13;
        constexpr int cell = 135;
        const int count = static_cast<int>(rooms.size());
        Surface sheet = NewSurface(columns * cell, (count + columns - 1) / columns * cell);
        for (int no = 1; no <= count; ++no) {
            const Picture& room = rooms[static_cast<std::size_t>(no - 1)];
            Surface one = NewSurface(ROOM_PIXELS, ROOM_PIXELS);
            Place(room, one.get(), 0, 0, ROOM_PIXELS);
            char name[32];
            std::snprintf(name, sizeof name, "bg%03d.png", no);
            Save(one.get(), folder / name);
            Place(room, sheet.get(), (no - 1) % columns * cell, (no - 1) / columns * cell, cell);
        }
        Save(sheet.get(), folder / "house-sheet.png");
        constexpr int half = ROOM_PIXELS / 2;
        for (const auto& [lock, clues] : g_lockClues) {
            Surface pair = NewSurface(half * static_cast<int>(clues.size() + 1), half);
            Place(rooms[static_cast<std::size_t>(lock - 1)], pair.get(), 0, 0, half);
            for (std::size_t i = 0; i < clues.size(); ++i) {
                Place(rooms[static_cast<std::size_t>(clues[i] - 1)], pair.get(), half * static_cast<int>(i + 1), 0, half);
            }
            Save(pair.get(), folder / ("lock" + std::to_string(lock) + ".png"));
        }
    }
};

TEST_F(HouseViewsTest, NoTwoRoomsLookAlike) {
    // The entry stories are seen, so that no story covers a room.
    Enter(test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_SCRIPT_002,
                          FLAG_ID_SCRIPT_003, FLAG_ID_SCRIPT_005}));
    ASSERT_GE(Scene()->Quiz()->RoomCount(), 78) << "the festival's rooms, and any added after them";
    std::vector<Picture> rooms;
    for (int no = 1; no <= Scene()->Quiz()->RoomCount(); ++no) {
        rooms.push_back(Draw(no));
    }
    for (std::size_t a = 0; a < rooms.size(); ++a) {
        for (std::size_t b = a + 1; b < rooms.size(); ++b) {
            EXPECT_TRUE(rooms[a] != rooms[b]) << "rooms " << a + 1 << " and " << b + 1 << " look the same";
        }
    }
    if (const char* folder = std::getenv("LANTERN_HOUSE_PICTURES")) {
        WritePictures(rooms, folder);
    }
}

// The renderer keeps the house's pictures within its budget of bytes: every room drawn in turn
// would hold several times as much, were the least recently drawn not let go.
TEST_F(HouseViewsTest, TheWholeHouseIsDrawnWithinTheCachesBudgets) {
    Enter(test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_SCRIPT_002,
                          FLAG_ID_SCRIPT_003, FLAG_ID_SCRIPT_005}));
    kel::Engine& engine = runner->GetEngine();
    kel::Renderer& renderer = runner->Backend().RendererFor(engine);
    runner->Backend().SetRenderEveryFrame(true);
    const auto visitAll = [&] {
        std::size_t most = 0;
        std::size_t mostText = 0;
        for (int no = 1; no <= Scene()->Quiz()->RoomCount(); ++no) {
            Scene()->ChangeBG(no);
            runner->RunFrames(1);
            most = std::max(most, renderer.TextureBytes());
            mostText = std::max(mostText, engine.Fonts().CacheBytes());
        }
        return std::pair{most, mostText};
    };
    renderer.SetTextureBudget(SIZE_MAX);
    const auto [unbounded, unboundedText] = visitAll();
    EXPECT_GT(unbounded, 2 * kel::Renderer::kDefaultTextureBudget) << "the house holds more than the budget";
    renderer.SetTextureBudget(kel::Renderer::kDefaultTextureBudget);
    const auto [bounded, boundedText] = visitAll();
    EXPECT_LE(bounded, kel::Renderer::kDefaultTextureBudget);
    EXPECT_LE(boundedText, kel::FontLibrary::kDefaultCacheBudget);
    EXPECT_LE(unboundedText, kel::FontLibrary::kDefaultCacheBudget);
}

} // namespace
