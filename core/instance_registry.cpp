/*
 * Keeps this module's activated timer cores in activation order under one mutex, with the front
 * core counted as primary, plus lock-free timestamps of recent playback and sound. A live core's
 * constructor calls ReserveActivation before any SetActive, so the push_back there stays within
 * reserved capacity. Its destructor calls RemoveFromRegistry to drop the core and give back its
 * count.
 */
#include "core/instance_registry.h"

#include <algorithm>
#include <chrono>

#include "core/timer_core.h"

namespace korvane {

namespace {

void RemoveAll(std::vector<TimerCore*>& cores, const TimerCore* core)
{
    cores.erase(std::remove(cores.begin(), cores.end(), core), cores.end());
}

}  // namespace

InstanceRegistry& Registry()
{
    // One per loaded module: the libraries are linked statically into each
    // deliverable with hidden symbols, so every module has its own.
    static InstanceRegistry registry;
    return registry;
}

void ReserveActivation()
{
    InstanceRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.activeCores.reserve(registry.liveCores + 1);
    ++registry.liveCores;
}

void SetActive(TimerCore& core, bool active)
{
    if (!core.live)
        return;
    InstanceRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (active) {
        // The search keeps a repeated activate from adding the core twice, so the core keeps its
        // first position.
        if (std::find(registry.activeCores.begin(), registry.activeCores.end(), &core) ==
            registry.activeCores.end())
            registry.activeCores.push_back(&core);
    } else {
        RemoveAll(registry.activeCores, &core);
    }
    // With no core active the timestamps go back to -1, so activity from before does not count for
    // the next activation.
    if (registry.activeCores.empty()) {
        registry.lastTransportUs.exchange(-1);
        registry.lastAudioUs.exchange(-1);
    }
    core.active.exchange(active);
}

void RecordActivity(bool playing, double peak)
{
    const bool loud = peak > 0.0003;
    if (!loud && !playing)
        return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Nanoseconds become microseconds through a double: 2,500,000 ns gives 2500.
    const auto us = static_cast<std::int64_t>(static_cast<double>(ns.count()) / 1e9 * 1e6);
    InstanceRegistry& registry = Registry();
    if (playing)
        registry.lastTransportUs.store(us, std::memory_order_relaxed);
    if (loud)
        registry.lastAudioUs.store(us, std::memory_order_relaxed);
}

bool IsPrimary(const TimerCore& core)
{
    InstanceRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return !registry.activeCores.empty() && registry.activeCores.front() == &core;
}

void RemoveFromRegistry(const TimerCore& core)
{
    InstanceRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    RemoveAll(registry.activeCores, &core);
    // Only a live core was counted by ReserveActivation, and the count never goes below zero.
    if (core.live && registry.liveCores > 0)
        --registry.liveCores;
}

}  // namespace korvane
