// Counting replacements of the global allocation functions (this binary only).
#include "Allocations.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace {

// Each thread counts its own allocations, so the increment needs no lock and other threads' work
// stays out of a reading. The count is not reset; callers take differences.
thread_local uint64_t allocations = 0;

// Stacks of recorded allocations in a fixed table (nothing here may allocate: it runs inside
// operator new). Open addressing on the stack's hash; a full table drops the rest, counted.
constexpr int kMaxDepth = 32;
// Must stay a power of two: the probe wraps with a mask of kTableSize - 1, so after slot 8191
// comes slot 0.
constexpr int kTableSize = 1 << 13;
// A count of zero marks a free slot, which is why clearing the table is enough to empty it.
struct Stack {
    void* frames[kMaxDepth];
    int depth;
    uint64_t count;
    uint64_t hash;
};
Stack table[kTableSize];
int stacksUsed = 0;
uint64_t dropped = 0;
thread_local bool recording = false;
thread_local bool inRecord = false;
int wantedDepth = -1;  // -1: not read yet; 0: off

// Reads the environment once and keeps the answer. Unset or empty gives 0, "8" gives 8, and a word
// such as "yes", which atoi turns into 0, gives 12.
int WantedDepth() {
    if (wantedDepth < 0) {
        const char* value = std::getenv("CRAGLINE_ALLOC_STACKS");
        int depth = value && *value ? std::atoi(value) : 0;
        if (value && *value && depth <= 0) depth = 12;  // set to a word: a dozen callers
        // Holds four captured frames back for the allocator's own, which the printout skips: a
        // request for 40 becomes 28.
        wantedDepth = std::min(depth, kMaxDepth - 4);
    }
    return wantedDepth;
}

// Files the current call stack in the table, or raises the count of an equal one. The table has no
// lock, so one thread at a time may record or print. Stacks deeper than kMaxDepth are cut there,
// so two that differ only further out count as one.
[[gnu::noinline]] void Record() {
    if (inRecord) return;  // backtrace's own first use loads libgcc, which may come back here
    inRecord = true;
    void* frames[kMaxDepth];
    int depth = backtrace(frames, kMaxDepth);
    uint64_t hash = 1469598103934665603ull;
    // The multiplication after each xor makes the order of the frames matter, not just which
    // frames they are.
    for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    for (int probe = 0; probe < kTableSize; ++probe) {
        Stack& s = table[(hash + static_cast<uint64_t>(probe)) & (kTableSize - 1)];
        if (s.count == 0) {
            // New stacks are refused from 6144 entries on (three quarters of 8192), which keeps
            // free slots to end a search. Stacks already in the table are still counted, as their
            // slot is met before a free one.
            if (stacksUsed * 4 >= kTableSize * 3) break;
            std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth));
            s.depth = depth;
            s.hash = hash;
            s.count = 1;
            ++stacksUsed;
            inRecord = false;
            return;
        }
        // The hash rules out most other stacks cheaply; the frames are still compared, since two
        // stacks can share a hash.
        if (s.hash == hash && s.depth == depth &&
            std::memcmp(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
            ++s.count;
            inRecord = false;
            return;
        }
    }
    ++dropped;
    inRecord = false;
}

// Counts before the memory is asked for, so a failed request is counted too.
inline void Count() {
    ++allocations;
    if (recording) Record();
}

// Asks for at least one byte, because malloc(0) may return null and that would be taken for
// running out of memory.
void* Allocate(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a whole multiple of the alignment, as aligned_alloc expects: 40 bytes at 32
    // become 71 / 32 * 32 = 64. A size of 0 stays 0 and is raised to one alignment unit below.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

// Tells whether addresses in the object are relative to where it was loaded. Only an ET_EXEC file
// has fixed ones; a file that cannot be read counts as relocatable.
bool IsPositionIndependent(const char* file) {
    FILE* f = std::fopen(file, "rb");
    if (!f) return true;
    Elf64_Ehdr header{};
    size_t read = std::fread(&header, sizeof header, 1, f);
    std::fclose(f);
    return read != 1 || header.e_type != ET_EXEC;
}

/// The frames of every address, innermost first, as "function at file:line" (a call inlined
/// into its caller gives a line of its own); return addresses are looked up one byte back.
/// One addr2line run per object file and batch of addresses.
std::map<void*, std::vector<std::string>> Symbolise(const std::vector<void*>& addresses) {
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byFile;
    std::map<void*, std::vector<std::string>> names;
    for (void* address : addresses) {
        Dl_info info{};
        // An address in no known object is named by its own value and never reaches addr2line.
        if (!dladdr(address, &info) || !info.dli_fname) {
            char text[32];
            std::snprintf(text, sizeof text, "%p", address);
            names[address] = {text};
            continue;
        }
        // A return address is the instruction after the call, which may belong to the next source
        // line; one byte back lies inside the call.
        uintptr_t at = reinterpret_cast<uintptr_t>(address) - 1;
        if (IsPositionIndependent(info.dli_fname)) at -= reinterpret_cast<uintptr_t>(info.dli_fbase);
        byFile[info.dli_fname].push_back({address, at});
    }
    for (auto& [file, list] : byFile) {
        // Bounds the length of each command line: 450 addresses take three runs, of 200, 200 and
        // 50.
        const size_t batch = 200;
        for (size_t from = 0; from < list.size(); from += batch) {
            size_t to = std::min(list.size(), from + batch);
            std::string command = "addr2line -a -i -C -f -e '" + file + "'";
            for (size_t i = from; i < to; ++i) {
                char text[32];
                std::snprintf(text, sizeof text, " 0x%lx", static_cast<unsigned long>(list[i].second));
                command += text;
            }
            FILE* pipe = popen(command.c_str(), "r");
            // These addresses then stay without names, and their frames print nothing.
            if (!pipe) continue;
            // "0xADDRESS" opens each address's answer, then function and place lines in pairs.
            char line[4096];
            // The first address line raises this to `from`. With `from` at 0 it starts by wrapping
            // to the largest size_t, which the range check below rejects until then.
            size_t index = from - 1;
            std::string function;
            bool haveFunction = false;
            while (std::fgets(line, sizeof line, pipe)) {
                line[std::strcspn(line, "\n")] = 0;
                if (line[0] == '0' && line[1] == 'x') {
                    ++index;
                    haveFunction = false;
                    continue;
                }
                if (index < from || index >= to) continue;
                if (!haveFunction) {
                    function = line;
                    haveFunction = true;
                    continue;
                }
                const char* slash = std::strrchr(line, '/');
                names[list[index].first].push_back(function + " at " + (slash ? slash + 1 : line));
                haveFunction = false;
            }
            pclose(pipe);
        }
    }
    return names;
}

}  // namespace

namespace BenchSupport {
uint64_t AllocationsOnThisThread() { return allocations; }

bool AllocationStacksWanted() { return WantedDepth() > 0; }

// Stays off when no stacks are wanted, so Count pays for one flag test only.
void RecordAllocationStacks(bool on) { recording = on && AllocationStacksWanted(); }

// Prints the stacks, most frequent first, then empties the table so that the next title starts
// afresh. The total leaves out dropped allocations.
void PrintAllocationStacks(const std::string& title) {
    if (!AllocationStacksWanted()) return;
    bool was = recording;
    // The vectors, strings and map below allocate through operator new; recording them would
    // change the table while it is being read.
    recording = false;
    std::vector<const Stack*> stacks;
    uint64_t total = 0;
    for (const Stack& s : table)
        if (s.count) {
            stacks.push_back(&s);
            total += s.count;
        }
    std::sort(stacks.begin(), stacks.end(), [](const Stack* a, const Stack* b) { return a->count > b->count; });
    std::vector<void*> addresses;
    for (const Stack* s : stacks) addresses.insert(addresses.end(), s->frames, s->frames + s->depth);
    // Stacks share many callers, so each address is looked up once.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    std::map<void*, std::vector<std::string>> names = Symbolise(addresses);
    std::fprintf(stderr, "== %s: %llu recorded allocations, %zu stacks%s\n", title.c_str(),
                 static_cast<unsigned long long>(total), stacks.size(), dropped ? " (table full, some dropped)" : "");
    for (const Stack* s : stacks) {
        std::fprintf(stderr, "%llu x\n", static_cast<unsigned long long>(s->count));
        int shown = 0;
        bool inAllocator = true;  // the frames of this file and of operator new come first
        bool done = false;
        for (int i = 0; i < s->depth && shown < WantedDepth() && !done; ++i)
            for (const std::string& name : names[s->frames[i]]) {
                // Skips only the leading run: after the first other name, a later match is printed
                // like any frame.
                if (inAllocator && (name.find("Allocations.cpp") != std::string::npos ||
                                    name.find("backtrace") != std::string::npos))
                    continue;
                inAllocator = false;
                std::fprintf(stderr, "    %s\n", name.c_str());
                // The benchmark's own frames below the played frame say nothing.
                if (name.find("PlayedFrame") != std::string::npos || ++shown >= WantedDepth()) {
                    done = true;
                    break;
                }
            }
    }
    std::fflush(stderr);
    // The pointers in `stacks` lead into this table, so it is cleared only after the last one is
    // printed.
    for (Stack& s : table) s = Stack{};
    stacksUsed = 0;
    dropped = 0;
    recording = was;
}
}  // namespace BenchSupport

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Goes round Allocate because this form has to report failure by returning null instead of
// throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Every form of delete can use free, since malloc and aligned_alloc memory are both released by
// it. Nothing is subtracted, so the count is of allocations made, not of blocks still held.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
