#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace korvane {

struct TimerCore;

// The activated instances of this loaded module in activation order; the
// first one is the primary instance, the only one that counts time.
struct InstanceRegistry {
    std::mutex mutex;
    // Room for every live core is taken when the core is made, so that an
    // activation, which hosts may run on the audio thread, never allocates
    // and cannot fail.
    std::vector<TimerCore*> activeCores;
    std::size_t liveCores = 0;
    // Steady-clock microseconds of the last playing block and the last loud
    // block of any instance; -1 = none. Written by the audio threads.
    std::atomic<std::int64_t> lastTransportUs{-1};
    std::atomic<std::int64_t> lastAudioUs{-1};
};

// The one registry of this module, created on first use.
InstanceRegistry& Registry();

// Called by the TimerCore constructor of a live core, last: takes the room
// its activation needs.
void ReserveActivation();

// The host's activate (true) and deactivate (false).
void SetActive(TimerCore& core, bool active);

// Once per audio block: no lock, no allocation.
void RecordActivity(bool playing, double peak);

bool IsPrimary(const TimerCore& core);

// Called by the TimerCore destructor.
void RemoveFromRegistry(const TimerCore& core);

}  // namespace korvane
