#include "support/MappedFile.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>

namespace cvp::support {
namespace {

// What the SIGBUS handler may read: plain atomics, no locks.
struct Slot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> shrunk{false};
};
constexpr int kSlots = 64;
Slot slots[kSlots];
struct sigaction previousBusAction {};
std::once_flag handlerInstalled;

size_t PageSize() {
    static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        // The file lost this page: zeros in its place let the reading go on.
        const uintptr_t page = address & ~(uintptr_t(PageSize()) - 1);
        const int saved = errno;
        void* done = ::mmap(reinterpret_cast<void*>(page), PageSize(), PROT_READ,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        errno = saved;
        if (done != MAP_FAILED) {
            slot.shrunk.store(true, std::memory_order_relaxed);
            return;
        }
        break;
    }
    // Not ours: as it would have gone without this handler.
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        if (previousBusAction.sa_sigaction != nullptr) {
            previousBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN &&
               previousBusAction.sa_handler != nullptr) {
        previousBusAction.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

void InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
}

int TakeSlot(const char* data, size_t size) {
    for (int i = 0; i < kSlots; ++i) {
        uintptr_t expected = 0;
        if (slots[i].begin.compare_exchange_strong(expected, 1)) {
            slots[i].shrunk.store(false);
            slots[i].end.store(reinterpret_cast<uintptr_t>(data) + size);
            slots[i].begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
            return i;
        }
    }
    return -1;
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::Map(int fd, size_t size) {
    std::call_once(handlerInstalled, InstallHandler);
    if (size == 0)
        return std::shared_ptr<const MappedFile>(new MappedFile(nullptr, 0, -1));
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED)
        throw std::system_error(errno, std::generic_category());
    // Read through once in order, mostly.
    ::madvise(data, size, MADV_SEQUENTIAL);
    const auto* bytes = static_cast<const char*>(data);
    const int slot = TakeSlot(bytes, size);
    if (slot < 0) {
        // Without a guard a shrinking file could end the program.
        ::munmap(data, size);
        throw std::system_error(EMFILE, std::generic_category());
    }
    return std::shared_ptr<const MappedFile>(new MappedFile(bytes, size, slot));
}

thread_local const MappedFile* MappedFile::readerFile_ = nullptr;
thread_local size_t MappedFile::readerWindow_ = 0;

MappedFile::MappedFile(const char* data, size_t size, int slot)
    : data_(data), size_(size), slot_(slot) {
    places_.fill(0);
}

MappedFile::~MappedFile() {
    if (data_ != nullptr)
        ::munmap(const_cast<char*>(data_), size_);
    if (slot_ >= 0) {
        slots[slot_].end.store(0);
        slots[slot_].begin.store(0, std::memory_order_release);
    }
}

bool MappedFile::Shrunk() const {
    return slot_ >= 0 && slots[slot_].shrunk.load(std::memory_order_relaxed);
}

void MappedFile::MoveWindow(size_t window) const {
    readerFile_ = this;
    readerWindow_ = window;
    std::lock_guard lock(mutex_);
    if (std::find(places_.begin(), places_.end(), window) != places_.end())
        return;
    places_[nextPlace_++ % kPlaces] = window;
    std::array<size_t, kPlaces> kept = places_;
    std::sort(kept.begin(), kept.end());
    // Everything outside the places' windows (each with the next) goes.
    size_t from = 0;
    auto* base = const_cast<char*>(data_);
    auto release = [&](size_t begin, size_t end) {
        begin = (begin + PageSize() - 1) & ~(PageSize() - 1);
        end = std::min(end, size_);
        if (end > begin)
            ::madvise(base + begin, end - begin, MADV_DONTNEED);
    };
    for (size_t place : kept) {
        release(from, place * kWindow);
        from = std::max(from, (place + 2) * kWindow);
    }
    release(from, size_);
}

}  // namespace cvp::support
