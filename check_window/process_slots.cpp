/*
 * Hands out a fixed number of slots under a mutex, making callers wait until some are free.
 * acquire() may give fewer than wanted, so a caller must release() the number it got.
 */
#include "check_window/process_slots.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "pdf_check/processors.h"

namespace check_window {

ProcessSlots::ProcessSlots(int slots) : m_slots(std::max(1, slots)), m_free(m_slots) {}

ProcessSlots &ProcessSlots::shared()
{
    // On one processor this passes 0, which the constructor raises to 1.
    static ProcessSlots pool(pdf_check::usableProcessors() - 1);
    return pool;
}

int ProcessSlots::acquire(int wanted, bool forCheck, const std::atomic<bool> *cancel)
{
    wanted = std::clamp(wanted, 1, m_slots);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (cancel && cancel->load())
            return 0;
        // A check leaves one slot for drawing pages.
        const int usable = forCheck && m_slots > 1 ? m_free - 1 : m_free;
        // With 4 slots all free, a check that wants 4 gets 3; with one free it waits.
        const int take = std::min(wanted, usable);
        if (take > 0) {
            m_free -= take;
            return take;
        }
        // Cancelling sets a flag only; look at it again now and then.
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
    }
}

void ProcessSlots::release(int count)
{
    if (count <= 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_free = std::min(m_slots, m_free + count);
    }
    m_changed.notify_all();
}

} // namespace check_window
