#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace korvane {

// The TimerCore's mutex with a revision number: every release of a lock taken
// through it raises the revision, so whatever changed under the lock shows.
// A reader that changes nothing locks ForReading() and leaves the revision
// alone, and so does a writer that raises it itself when it did change
// something. The editor compares revisions to skip snapshots of a model that
// stayed as it was.
class RevisionMutex {
public:
    void lock() { mutex.lock(); }
    bool try_lock() { return mutex.try_lock(); }
    void unlock()
    {
        Raise();
        mutex.unlock();
    }

    std::mutex& ForReading() const { return mutex; }
    void Raise() { revision.fetch_add(1, std::memory_order_release); }
    std::uint64_t Revision() const { return revision.load(std::memory_order_acquire); }

private:
    mutable std::mutex mutex;
    std::atomic<std::uint64_t> revision{0};
};

}  // namespace korvane
