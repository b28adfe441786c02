#include "KelFile.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Tasks.h"

#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <thread>
#include <iterator>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

std::filesystem::path g_persistentPath = ".";

// The queue of writes of each file: a write waits for the ones asked for before it.
struct WriteOrder {
    std::mutex mutex;
    std::condition_variable turn;
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> files; // next ticket, now serving
    std::map<std::string, bool> failureLogged;
};
WriteOrder& Writes() {
    static WriteOrder order;
    return order;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes to a temporary file beside the target, flushes it, renames it over the target and flushes
// the folder.
bool ReplaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& data) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int folder = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// The threads of jobs started without an engine; joined when the process ends.
kel::ThreadSet& Threads() {
    static kel::ThreadSet threads;
    return threads;
}

} // namespace

// Jobs run on the platform's worker threads when the game runs (headless runs then finish them at
// frame boundaries, so that runs repeat exactly), and on threads of their own without an engine.
static void StartJob(std::function<void()> job) {
    if (kel::Engine* engine = kel::Engine::Current()) {
        engine->GetPlatform().RunInBackground(std::move(job));
    } else {
        Threads().Start(std::move(job));
    }
}

void KelFile::WaitForAllJobs() {
    if (kel::Engine* engine = kel::Engine::Current()) {
        engine->GetPlatform().WaitForBackgroundJobs();
    }
    Threads().WaitAll();
}

void KelFile::SetPersistentDataPath(std::filesystem::path folder) { g_persistentPath = std::move(folder); }

const std::filesystem::path& KelFile::PersistentDataPath() { return g_persistentPath; }

void KelFile::SaveFileData(const std::string& fileName, std::vector<std::uint8_t> data) {
    m_job = std::make_shared<Job>();
    m_job->path = g_persistentPath / fileName;
    const std::string key = m_job->path.string();
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(Writes().mutex);
        ticket = Writes().files[key].first++;
    }
    StartJob([job = m_job, key, ticket, data = std::move(data)] {
        WriteOrder& order = Writes();
        {
            std::unique_lock lock(order.mutex);
            order.turn.wait(lock, [&] { return order.files[key].second == ticket; });
        }
        const bool saved = ReplaceFile(job->path, data);
        {
            std::lock_guard lock(order.mutex);
            if (!saved && !order.failureLogged[key]) {
                order.failureLogged[key] = true; // once: play goes on in memory
                kel::DevLog("File write error: " + key);
            }
            ++order.files[key].second;
        }
        order.turn.notify_all();
        job->end.store(true, std::memory_order_release);
    });
}

void KelFile::LoadFileData(const std::string& fileName) { StartRead(g_persistentPath / fileName); }

void KelFile::LoadFileData(const std::string& path, const std::string& fileName) {
    StartRead(std::filesystem::path(path) / fileName);
}

void KelFile::LoadFullPathFileData(const std::string& path) { StartRead(path); }

void KelFile::StartRead(std::filesystem::path path) {
    m_job = std::make_shared<Job>();
    m_job->path = std::move(path);
    StartJob([job = m_job] {
        std::ifstream in(job->path, std::ios::binary);
        std::optional<std::vector<std::uint8_t>> data;
        if (in) {
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.bad()) {
                data = std::move(bytes);
            }
        }
        job->data = std::move(data);
        job->end.store(true, std::memory_order_release); // the data is published before the end
    });
}
