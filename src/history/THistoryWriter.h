#pragma once
// Writes documents into the history on a thread of its own, one after the
// other, so that a long document never keeps the window waiting. Each entry
// is one transaction on the writer's own connection.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace cvp::history {

struct THistoryWrite {
    std::string documentPath;
    std::time_t when = 0;  // the time its description carries
    size_t count = 0;
    // The document's lines; whatever they live in is kept alive by the
    // function until the write is over.
    std::function<std::string_view(size_t)> line;
    int maxItems = 0;
};

class THistoryWriter {
public:
    // Called on the writer's thread when an entry is over: its record
    // number, or nothing when it was cancelled or could not be written; in
    // the latter case `error` says why. A document the history held already
    // gives the record number of that earlier entry, which now lists first.
    using Finished =
        std::function<void(uint64_t id, std::optional<std::string> recNo, std::string error)>;

    THistoryWriter(std::string filePath, std::string passPhrase, Finished finished);
    // Waits for the writes queued and under way.
    ~THistoryWriter();
    THistoryWriter(const THistoryWriter&) = delete;
    THistoryWriter& operator=(const THistoryWriter&) = delete;

    // Queues a write; returns the id its Finished call carries.
    uint64_t Queue(THistoryWrite write);
    // The entry is not written, or its write is rolled back.
    void Cancel(uint64_t id);
    void CancelAll();
    // Returns when nothing is queued or under way.
    void Wait();
    bool Idle() const;

private:
    void Run();

    std::string path_;
    std::string passPhrase_;
    Finished finished_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<uint64_t, THistoryWrite>> queue_;
    uint64_t nextId_ = 1;
    uint64_t running_ = 0;  // the id under way, 0 for none
    bool cancelRunning_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace cvp::history
