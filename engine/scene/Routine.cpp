/*
 * Recycles coroutine frames through free lists by size, gives the routine header its clock
 * readings, and ends the program when a routine lets an exception escape.
 */
#include <array>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Routine.h"

namespace eng {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct FreeNode {
    FreeNode* next;
};
std::array<FreeNode*, kClasses>& FreeLists() {
    static std::array<FreeNode*, kClasses> lists{};
    return lists;
}
// Rounds up to 64-byte steps, counted from 0: 64 gives 0, 65 gives 1, 2048 gives 31; 2049 gives 32
// and goes to the heap.
std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    FreeNode*& head = FreeLists()[c];
    if (head) {
        FreeNode* n = head;
        head = n->next;
        return n;
    }
    // Allocates the full class size, so any later frame of the class fits the block.
    return ::operator new((c + 1) * kGrain);
}

// `size` must equal the allocated one, since it picks the list.
void RoutineFramePool::Free(void* p, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = FreeLists()[c];
    FreeLists()[c] = n;
}

namespace detail {
std::int64_t CurrentFrame() { return Time::state.frame; }
double GameClock() { return Time::state.time; }
double RealClock() { return Time::state.unscaledTime; }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    Log::Error("A routine threw an exception");
    std::abort();
}

}  // namespace eng
