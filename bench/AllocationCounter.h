#pragma once
#include <cstdint>

namespace bench {

// Counts heap allocations made through global operator new while alive. The counting
// operator new lives in AllocationCounter.cpp and replaces the global one in the bench
// binary only.
class AllocationCounter {
public:
    AllocationCounter();
    std::int64_t Count() const;

private:
    std::int64_t start_;
};

}  // namespace bench
