#include "KelFile.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Storage.h"
#include "engine/Tasks.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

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

// Whether the player has to be told that a save failed: once per run.
enum WRITE_FAILURE { WRITE_FAILURE_NONE, WRITE_FAILURE_PENDING, WRITE_FAILURE_TOLD };
std::atomic<int> g_writeFailure{WRITE_FAILURE_NONE};

// The threads of jobs started without an engine; joined when the process ends.
kel::ThreadSet& Threads() {
    static kel::ThreadSet threads;
    return threads;
}

// Jobs run on the platform's worker threads when the game runs (headless runs then finish them at
// frame boundaries, so that runs repeat exactly), and on threads of their own without an engine.
// The platform, when there is one, also does the reading and writing, so that tests can make the
// disk fail.
void StartJob(std::function<void(kel::Platform*)> job) {
    if (kel::Engine* engine = kel::Engine::Current()) {
        kel::Platform* platform = &engine->GetPlatform();
        platform->RunInBackground([platform, job = std::move(job)] { job(platform); });
    } else {
        Threads().Start([job = std::move(job)] { job(nullptr); });
    }
}

kel::FileRead Read(kel::Platform* platform, const std::filesystem::path& path, std::size_t maxBytes) {
    return platform ? platform->ReadFile(path, maxBytes) : kel::ReadWholeFile(path, maxBytes);
}

int Replace(kel::Platform* platform, const std::filesystem::path& path, const std::vector<std::uint8_t>& data) {
    return platform ? platform->ReplaceFile(path, data) : kel::ReplaceWholeFile(path, data);
}

// Logs a file's first failure (again after it has once been written), and marks the run's first.
void NoteWriteResult(WriteOrder& order, const std::string& key, int error) {
    if (error == 0) {
        order.failureLogged[key] = false;
        return;
    }
    if (!order.failureLogged[key]) {
        order.failureLogged[key] = true; // play goes on in memory; the next save tries again
        kel::DevLog("File write error: " + kel::FileErrorText(key, error));
    }
    int none = WRITE_FAILURE_NONE;
    g_writeFailure.compare_exchange_strong(none, WRITE_FAILURE_PENDING);
}

} // namespace

void KelFile::WaitForAllJobs() {
    if (kel::Engine* engine = kel::Engine::Current()) {
        engine->GetPlatform().WaitForBackgroundJobs();
    }
    Threads().WaitAll();
}

void KelFile::SetPersistentDataPath(std::filesystem::path folder) { g_persistentPath = std::move(folder); }

const std::filesystem::path& KelFile::PersistentDataPath() { return g_persistentPath; }

std::string KelFile::ErrorText() const {
    return kel::FileErrorText(m_job->path, m_job->error, m_job->size, m_job->maxBytes);
}

bool KelFile::TakeFirstWriteFailure() {
    int pending = WRITE_FAILURE_PENDING;
    return g_writeFailure.compare_exchange_strong(pending, WRITE_FAILURE_TOLD);
}

void KelFile::ResetForTests() { g_writeFailure = WRITE_FAILURE_NONE; }

void KelFile::SaveFileData(const std::string& fileName, std::vector<std::uint8_t> data) {
    m_job = std::make_shared<Job>();
    m_job->path = g_persistentPath / fileName;
    const std::string key = m_job->path.string();
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(Writes().mutex);
        ticket = Writes().files[key].first++;
    }
    StartJob([job = m_job, key, ticket, data = std::move(data)](kel::Platform* platform) {
        WriteOrder& order = Writes();
        {
            std::unique_lock lock(order.mutex);
            order.turn.wait(lock, [&] { return order.files[key].second == ticket; });
        }
        job->error = Replace(platform, job->path, data);
        {
            std::lock_guard lock(order.mutex);
            NoteWriteResult(order, key, job->error);
            ++order.files[key].second;
        }
        order.turn.notify_all();
        job->end.store(true, std::memory_order_release);
    });
}

void KelFile::LoadFileData(const std::string& fileName, std::size_t maxBytes) {
    StartRead(g_persistentPath / fileName, maxBytes);
}

void KelFile::LoadFileData(const std::string& path, const std::string& fileName, std::size_t maxBytes) {
    StartRead(std::filesystem::path(path) / fileName, maxBytes);
}

void KelFile::LoadFullPathFileData(const std::string& path, std::size_t maxBytes) { StartRead(path, maxBytes); }

void KelFile::StartRead(std::filesystem::path path, std::size_t maxBytes) {
    m_job = std::make_shared<Job>();
    m_job->path = std::move(path);
    m_job->maxBytes = maxBytes;
    StartJob([job = m_job](kel::Platform* platform) {
        kel::FileRead read = Read(platform, job->path, job->maxBytes);
        job->data = std::move(read.data);
        job->error = read.error;
        job->size = read.size;
        job->end.store(true, std::memory_order_release); // the data is published before the end
    });
}
