#include "history/THistoryWriter.h"

#include "history/THistoryStore.h"

namespace cvp::history {

THistoryWriter::THistoryWriter(std::string filePath, std::string passPhrase, Finished finished)
    : path_(std::move(filePath)),
      passPhrase_(std::move(passPhrase)),
      finished_(std::move(finished)) {
    thread_ = std::thread([this] { Run(); });
}

THistoryWriter::~THistoryWriter() {
    Wait();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

uint64_t THistoryWriter::Queue(THistoryWrite write) {
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        queue_.emplace_back(id, std::move(write));
    }
    wake_.notify_all();
    return id;
}

void THistoryWriter::Cancel(uint64_t id) {
    std::optional<std::pair<uint64_t, THistoryWrite>> dropped;
    {
        std::lock_guard lock(mutex_);
        if (running_ == id) {
            cancelRunning_ = true;
            return;
        }
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->first == id) {
                dropped = std::move(*it);
                queue_.erase(it);
                break;
            }
        }
    }
    if (dropped && finished_)
        finished_(id, std::nullopt, std::string());
    idle_.notify_all();
}

void THistoryWriter::CancelAll() {
    std::deque<std::pair<uint64_t, THistoryWrite>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(queue_);
        if (running_ != 0)
            cancelRunning_ = true;
    }
    for (auto& [id, write] : dropped)
        if (finished_)
            finished_(id, std::nullopt, std::string());
    idle_.notify_all();
}

void THistoryWriter::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

bool THistoryWriter::Idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && running_ == 0;
}

void THistoryWriter::Run() {
    THistoryStore store(path_, passPhrase_);
    for (;;) {
        std::pair<uint64_t, THistoryWrite> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            running_ = job.first;
            cancelRunning_ = false;
        }
        std::optional<std::string> recNo;
        std::string error;
        try {
            const THistoryWrite& w = job.second;
            recNo = store.AddToHistory(w.documentPath, w.count, w.line, w.maxItems, w.when, [this] {
                std::lock_guard lock(mutex_);
                return cancelRunning_;
            });
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The document may be large: let it go before anyone learns the
        // write is over.
        job.second.line = nullptr;
        if (finished_)
            finished_(job.first, recNo, std::move(error));
        {
            std::lock_guard lock(mutex_);
            running_ = 0;
            cancelRunning_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace cvp::history
