#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace kel {

// Decodes pictures off the frame, several side by side: the renderer hands it the pictures a frame
// brings, with their bytes, waits for them only as long as it may, and takes each one once it is
// done, so that no picture, however slow, holds a window's frame for longer than that.
class PictureDecoder {
public:
    struct Job {
        std::string cacheKey; // what the renderer keeps the picture under
        std::string key;      // the asset's key, for the log
        std::vector<std::uint8_t> bytes;
        bool svg = false;
        int width = 0; // an SVG's size in pixels
        int height = 0;
    };
    struct Done {
        Job job;
        SDL_Surface* surface = nullptr; // the taker's; null with `error` saying why
        std::string error;
    };
    // Decodes one job; called on the workers' threads.
    using Decode = std::function<SDL_Surface*(const Job& job, std::string& error)>;

    explicit PictureDecoder(Decode decode);
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;
    // Starts no further job and waits for the running ones at most kStopSeconds; a worker still busy
    // then finishes on its own and frees what it made.
    ~PictureDecoder();
    static constexpr double kStopSeconds = 0.3;

    void Start(std::vector<Job> jobs);
    // Waits until every job started is done, or `seconds` have passed; below 0, until all are done.
    void Wait(double seconds);
    // The jobs done since the last call, in no particular order.
    std::vector<Done> TakeDone();
    bool Busy() const;

private:
    struct State;
    static void Work(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

} // namespace kel
