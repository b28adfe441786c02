#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One read or write of a whole file on a worker thread of its own, polled by the main thread. The
// data of a read is in place before IsEnd reports it; a read that fails for any reason gives no
// data and the system's error number, never an exception. Every read names the most bytes its kind
// of file may hold: only a regular file of at most that size is read (ReadWholeFile), so no read
// waits on a FIFO or fills the memory. Writes of one file run one after another
// in the order they were asked for, each into a temporary file that then replaces the old one, so a
// crash or power loss mid-write leaves either the old file or the new, never a short one. A failed
// write still ends its job, leaves the old file as it was, and is logged.
class KelFile {
public:
    KelFile() = default;
    KelFile(const KelFile&) = delete;
    KelFile& operator=(const KelFile&) = delete;
    // A job outlives its KelFile: dropping the handle never waits for the disk.
    ~KelFile() = default;
    // Waits for every job of the process (at exit, and in tests).
    static void WaitForAllJobs();

    // The app's private data folder, where file names are looked up.
    static void SetPersistentDataPath(std::filesystem::path folder);
    static const std::filesystem::path& PersistentDataPath();

    void SaveFileData(const std::string& fileName, std::vector<std::uint8_t> data);
    void LoadFileData(const std::string& fileName, std::size_t maxBytes);
    void LoadFileData(const std::string& path, const std::string& fileName, std::size_t maxBytes);
    void LoadFullPathFileData(const std::string& path, std::size_t maxBytes);

    bool IsEnd() const { return m_job->end.load(std::memory_order_acquire); }
    // The bytes read (once IsEnd is true); none when the file was not readable.
    const std::optional<std::vector<std::uint8_t>>& GetData() const { return m_job->data; }
    // Once IsEnd is true: 0 when the job succeeded, else the system's error number; ENOENT for a
    // read means there is no such file, the only failure that is not a fault.
    int GetError() const { return m_job->error; }
    bool IsMissing() const { return m_job->error == ENOENT; }
    // "path: reason", for the log (with the size of a file too large).
    std::string ErrorText() const;

    // True once per run, the first time it is asked after a write has failed: the player is told
    // that progress is not being kept once, while every later save tries again.
    static bool TakeFirstWriteFailure();
    static void ResetForTests();

private:
    struct Job {
        std::filesystem::path path;
        std::optional<std::vector<std::uint8_t>> data;
        int error = 0;
        std::size_t maxBytes = 0;
        std::uintmax_t size = 0; // of a file too large to read
        std::atomic<bool> end{false};
    };
    void StartRead(std::filesystem::path path, std::size_t maxBytes);

    std::shared_ptr<Job> m_job = std::make_shared<Job>();
};
