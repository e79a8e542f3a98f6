#pragma once
// Heap allocations made by the calling thread (the benchmark binary replaces operator new to
// count them), so a benchmark can report what a steady-state frame allocates.
#include <cstdint>

namespace BenchSupport {

uint64_t AllocationsOnThisThread();

/// Allocations on this thread since construction (or the last Restart).
class AllocationCount {
public:
    AllocationCount() : start(AllocationsOnThisThread()) {}
    void Restart() { start = AllocationsOnThisThread(); }
    uint64_t Count() const { return AllocationsOnThisThread() - start; }

private:
    uint64_t start;
};

}  // namespace BenchSupport
