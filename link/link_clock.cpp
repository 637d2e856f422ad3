/*
 * Hands out one shared clock that reads the standard steady clock, built at the first request and
 * kept afterwards.
 */
#include "link_clock.h"

#include <chrono>

namespace {

class SteadyClock final : public LinkClock {
public:
    long long now_ms() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace

const LinkClock& steady_link_clock()
{
    static const SteadyClock clock;
    return clock;
}
