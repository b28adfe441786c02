// The smallest SDL2 page, built as the game's page is (the same libraries, flags and canvas): a
// window on the canvas, cleared and presented on every animation frame. bench/web_timing.mjs
// measures the game's page against it.
#include <SDL.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace {

int Frame(double, void* data) {
    auto* renderer = static_cast<SDL_Renderer*>(data);
    static bool first = true;
    SDL_SetRenderDrawColor(renderer, 15, 18, 41, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (first) {
        first = false;
        std::printf("First frame\n");
    }
    return EM_TRUE;
}

} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("SDL error: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Bare", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::printf("SDL error: %s\n", SDL_GetError());
        return 1;
    }
    emscripten_request_animation_frame_loop(&Frame, renderer);
    return 0;
}
