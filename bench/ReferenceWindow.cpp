// The yardstick for the game's window timings: the least an SDL2 program can do with the same
// window, renderer and font. It opens a 540 x 960 window, loads Noto Sans and redraws one text at
// the given frame rate until it is killed, printing "first frame" once the first frame is shown.
//
//     reference_window [FPS]
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int fps = argc > 1 ? std::atoi(argv[1]) : 30;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "reference_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                                    : nullptr;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 32);
    if (!renderer || !font) {
        std::fprintf(stderr, "reference_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, "Lantern Night", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = SDL_CreateTextureFromSurface(renderer, surface);
    const SDL_Rect box{(540 - surface->w) / 2, 460, surface->w, surface->h};
    SDL_FreeSurface(surface);
    const Uint32 frameMs = 1000 / static_cast<Uint32>(fps > 0 ? fps : 30);
    for (bool first = true, running = true; running; first = false) {
        const Uint32 start = SDL_GetTicks();
        for (SDL_Event event; SDL_PollEvent(&event);) {
            running = running && event.type != SDL_QUIT;
        }
        SDL_SetRenderDrawColor(renderer, 15, 18, 41, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, text, nullptr, &box);
        SDL_RenderPresent(renderer);
        if (first) {
            std::fprintf(stderr, "first frame\n");
        }
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < frameMs) {
            SDL_Delay(frameMs - spent);
        }
    }
    return 0;
}
