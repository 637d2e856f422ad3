#include "live_store.h"

#include <algorithm>

namespace {

// A frame not yet taken. Not all zeros: a fill of zeros the library may
// leave to the system's untouched pages, which would then come one by one
// as frames fill them.
LiveFrame unused_frame()
{
    LiveFrame unused;
    unused.steady_ms = -1;
    return unused;
}

}  // namespace

// All of it at once, written through, before any frame comes: the memory it
// takes is there from the start and never changes, and the serial thread
// never waits for it.
LiveStore::LiveStore(std::size_t capacity)
    : ring_capacity(std::max<std::size_t>(capacity, 1)), ring(ring_capacity, unused_frame())
{
}

void LiveStore::append(const LiveFrame& frame)
{
    std::lock_guard<std::mutex> lock(mutex);
    const unsigned long long number = added.load();
    if (number == 0)
        began_ms = frame.steady_ms;
    ring[number % ring_capacity] = frame;
    added.store(number + 1);
}

unsigned long long LiveStore::first_kept_locked() const
{
    const unsigned long long end = added.load();
    return end > ring_capacity ? end - ring_capacity : 0;
}

unsigned long long LiveStore::first_kept() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return first_kept_locked();
}

bool LiveStore::began(long long* steady_ms) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (added.load() == 0)
        return false;
    *steady_ms = began_ms;
    return true;
}

unsigned long long LiveStore::copy(unsigned long long from, std::size_t most, std::vector<LiveFrame>& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const unsigned long long first = std::max(from, first_kept_locked());
    const unsigned long long end = std::min<unsigned long long>(added.load(), first + most);
    for (unsigned long long n = first; n < end; ++n)
        out.push_back(ring[n % ring_capacity]);
    return first;
}

unsigned long long LiveStore::first_since(long long steady_ms) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Frames are appended in the order their lines arrived.
    unsigned long long low = first_kept_locked();
    unsigned long long high = added.load();
    while (low < high) {
        const unsigned long long middle = low + (high - low) / 2;
        if (ring[middle % ring_capacity].steady_ms < steady_ms)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

wxString LiveFrame::text_reading(std::size_t index) const
{
    if (live_reading(index).target == Show::set_switch_d)
        return wxString(switches, wxConvISO8859_1, sizeof switches);
    return wxString(gains, wxConvISO8859_1, sizeof gains);
}
