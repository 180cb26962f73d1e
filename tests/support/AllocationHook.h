#pragma once
// Counts (and, on request, traces) the heap allocations made through global operator new
// between Start() and Stop(). The replaced operator new lives in AllocationHook.cpp; outside
// a window it only forwards to malloc, so the rest of the binary is unaffected.
#include <cstdint>
#include <string>

namespace testsupport {

class AllocationHook {
public:
    // The call stacks of the first kMaxTraces allocations of a window are kept.
    static constexpr int kMaxTraces = 16;
    static constexpr int kMaxDepth = 24;

    // Begins a window: the count starts at 0; with `trace` the allocations' call stacks are
    // recorded too. Windows do not nest.
    static void Start(bool trace = false);
    static void Stop();
    static bool Active();
    // Allocations in the current or last window.
    static std::int64_t Count();
    // The recorded call stacks of the window's first `limit` allocations, one frame a line
    // (module+offset and the symbol when the binary exports it; `addr2line -f -C -e <binary>
    // <offset>` names the others). Call it outside a window: it allocates.
    static std::string Traces(std::int64_t limit = kMaxTraces);
};

// A window for the lifetime of a scope.
class AllocationWindow {
public:
    explicit AllocationWindow(bool trace = false) { AllocationHook::Start(trace); }
    ~AllocationWindow() { AllocationHook::Stop(); }
    AllocationWindow(const AllocationWindow&) = delete;
    AllocationWindow& operator=(const AllocationWindow&) = delete;
    std::int64_t Count() const { return AllocationHook::Count(); }
};

}  // namespace testsupport
