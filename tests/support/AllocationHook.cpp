/*
 * Replaces the program's global operator new and delete with forms built on malloc and free, and
 * counts the allocations made while a window is open. Each operator new goes through Allocate or
 * AllocateAligned, which call Record while counting is on; Record raises the counter and, when
 * tracing, stores a call stack in a fixed table. Start resets and opens the window, Stop closes
 * it, and Count and Traces read what it left. Except for in_trace the state is shared by all
 * threads, so a window also counts what other threads allocate.
 */
#include "tests/support/AllocationHook.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<bool> tracing{false};
std::atomic<std::int64_t> allocations{0};

struct Trace {
    void* frames[testsupport::AllocationHook::kMaxDepth];
    int depth;
};
// Static storage, so that keeping a stack needs no allocation inside operator new.
Trace traces[testsupport::AllocationHook::kMaxTraces];
// Goes on rising past kMaxTraces, so readers must clamp it before indexing traces.
std::atomic<int> trace_count{0};
// backtrace() may allocate itself (the first call loads the unwinder).
thread_local bool in_trace = false;

void Record() {
    // Allocations made by backtrace() on this thread are neither counted nor traced; without this
    // return they would recurse into Record.
    if (in_trace) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed)) return;
    // The increment gives each traced allocation of a window its own slot, even across threads.
    // With 16 slots the 17th gets slot 16 and is only counted.
    const int slot = trace_count.fetch_add(1, std::memory_order_relaxed);
    if (slot >= testsupport::AllocationHook::kMaxTraces) return;
    in_trace = true;
    traces[slot].depth = backtrace(traces[slot].frames, testsupport::AllocationHook::kMaxDepth);
    in_trace = false;
}

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) Record();
    // malloc(0) may return null, which OrThrow would take for a failure.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (counting.load(std::memory_order_relaxed)) Record();
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16
    // * 16 = 32.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

template <class P>
P OrThrow(P p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// Every form of the global operator new and delete is replaced, so that all of them pair
// with malloc and free (a sanitizer would otherwise see its own new freed by ours).
void* operator new(std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return OrThrow(AllocateAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return OrThrow(AllocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// free() also takes memory from aligned_alloc, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace testsupport {

void AllocationHook::Start(bool trace) {
    if (trace) {
        // Load the unwinder now rather than inside the window.
        void* warm[2];
        in_trace = true;
        backtrace(warm, 2);
        in_trace = false;
    }
    allocations.store(0);
    trace_count.store(0);
    tracing.store(trace);
    // Switched on last, when the counters and the tracing flag are already set.
    counting.store(true);
}

void AllocationHook::Stop() {
    // The count and the stacks stay in place, to be read until the next Start.
    counting.store(false);
    tracing.store(false);
}

bool AllocationHook::Active() {
    return counting.load();
}

std::int64_t AllocationHook::Count() {
    return allocations.load();
}

std::string AllocationHook::Traces(std::int64_t limit) {
    std::string out;
    // The smallest of the three wins: 40 traced allocations with a limit of 5 give 5 stacks. A
    // limit of zero or less gives an empty string.
    const int n = int(std::min<std::int64_t>({trace_count.load(), kMaxTraces, limit}));
    for (int i = 0; i < n; ++i) {
        out += "allocation " + std::to_string(i + 1) + ":\n";
        // The array and its strings are one malloc block, hence the single free below. On failure
        // it is null and each frame prints as "?".
        char** names = backtrace_symbols(traces[i].frames, traces[i].depth);
        for (int f = 0; f < traces[i].depth; ++f) {
            out += "  ";
            out += names ? names[f] : "?";
            out += '\n';
        }
        std::free(names);
    }
    return out;
}

}  // namespace testsupport
