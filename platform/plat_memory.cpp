// The game's working memory in large pages.  Start-up touches some 170 MB for the first time (the
// world's fixed arrays, the terrain and object stores, the driver's copies of the textures and
// vertex buffers), and on a machine where each first touch of a 4 KB page costs the system several
// microseconds, a virtual machine above all, those first touches were a third of the time to the
// title screen.  The fixed arrays and a reserve at the top of the heap are marked for 2 MB pages,
// which the system fills in one step each; where it keeps no large pages the marks change nothing.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

extern "C" {
// The linker's bounds of the program's zero-filled arrays (weak: absent, nothing is marked).
extern char __bss_start __attribute__((weak));
extern char _end __attribute__((weak));
}

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// The heap's reserve: what start-up and a battle allocate from the heap (world textures in the
// driver, vertex buffers, the loaders' working copies), taken from the system in one piece.
constexpr size_t kHeapReserve = size_t(256) << 20;

// Marks the whole large pages within [lo, hi).
void mark(const void* lo, const void* hi) {
    const uintptr_t a = (uintptr_t(lo) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t b = uintptr_t(hi) & ~(kLargePage - 1);
    if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE);
}

bool done = false;

}  // namespace

void plat_prefer_large_pages() {
    if (done) return;  // once a process (the tests start the game more than once)
    done = true;
    if (&__bss_start && &_end) mark(&__bss_start, &_end);
    // Blocks up to 32 MB come from the heap and freed ones stay with it, to be used again without
    // being touched afresh; the heap grows by the reserve in one step, and the reserve is marked.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const void* top = sbrk(0);
    mallopt(M_TOP_PAD, int(kHeapReserve));
    void* volatile first = malloc(24 << 20);  // more than the heap has free: it grows (kept volatile, or
                                              // the compiler drops the pair of calls)
    mallopt(M_TOP_PAD, 16 << 20);
    const void* end = sbrk(0);
    if (top != reinterpret_cast<void*>(-1) && end != reinterpret_cast<void*>(-1) && end > top) mark(top, end);
    free(first);
}
