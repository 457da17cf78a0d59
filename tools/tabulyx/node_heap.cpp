// Allocation for the converter process: replaces the global operator new and delete with a heap
// over one reserved address range advised to use huge pages. A large sheet becomes millions of
// small document nodes and strings; here they cost no per-block header and no free-list search.
// The reader's big buffers (file image, stream, cell and string arrays) come from the same range in
// whole chunks, and the chunks they free are handed to the document's nodes, so the process faults
// in few, huge pages and touches no more memory than it holds at its peak. Blocks between the small
// and the large sizes, and all blocks once the range is used up, go to malloc.
// Sanitizer builds keep the sanitizer's own operator new so that its checks still apply.
#include "sanitizers.h"

#if !defined(TABULYX_ADDRESS_SANITIZER) && !defined(TABULYX_THREAD_SANITIZER) && !defined(TABULYX_SYSTEM_HEAP)

#include <cstddef>
#include <new>

#include "node_heap.h"

namespace {

// Constant-initialised (no constructor runs), so allocations made before main are served too.
tabulyx::CNodeHeap g_heap;

void* AllocateOrThrow(size_t size)
{
    void* p = g_heap.Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return g_heap.Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return g_heap.Allocate(size);
}
void operator delete(void* p) noexcept
{
    g_heap.Free(p);
}
void operator delete[](void* p) noexcept
{
    g_heap.Free(p);
}
void operator delete(void* p, size_t) noexcept
{
    g_heap.Free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    g_heap.Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    g_heap.Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    g_heap.Free(p);
}

#endif
