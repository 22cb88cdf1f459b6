#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace check_window {

// The one pool of rendering processes that every check and page drawing
// shares: at most the cores less one run at once, so that the main window
// keeps a core. A check never takes the last free slot, so that a page can
// still be drawn beside a long check; a second check waits for the first.
class ProcessSlots {
public:
    explicit ProcessSlots(int slots);
    static ProcessSlots &shared();

    // Not slots(): the name is a Qt keyword in files that include Qt.
    int size() const { return m_slots; }
    // Blocks until a slot is free and takes up to wanted of them; returns 0
    // when cancel turned true first.
    int acquire(int wanted, bool forCheck, const std::atomic<bool> *cancel);
    void release(int count);

private:
    const int m_slots;
    int m_free;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Holds what it acquired until it goes out of scope.
class SlotLease {
public:
    SlotLease(ProcessSlots &pool, int wanted, bool forCheck, const std::atomic<bool> *cancel)
        : m_pool(pool), m_count(pool.acquire(wanted, forCheck, cancel))
    {
    }
    ~SlotLease() { m_pool.release(m_count); }
    SlotLease(const SlotLease &) = delete;
    SlotLease &operator=(const SlotLease &) = delete;
    int count() const { return m_count; }

private:
    ProcessSlots &m_pool;
    int m_count;
};

} // namespace check_window
