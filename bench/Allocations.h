#pragma once
// Heap allocations made by the calling thread (the benchmark binary replaces operator new to
// count them), so a benchmark can report what a steady-state frame allocates.
#include <cstdint>
#include <string>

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

/// Where allocations come from: with CRAGLINE_ALLOC_STACKS set in the environment, the call
/// stacks of this thread's allocations made while a recording is on are kept (grouped, counted)
/// and printed to stderr by PrintAllocationStacks, symbolised with addr2line. Off, it costs a flag.
bool AllocationStacksWanted();
void RecordAllocationStacks(bool on);
void PrintAllocationStacks(const std::string& title);

}  // namespace BenchSupport
