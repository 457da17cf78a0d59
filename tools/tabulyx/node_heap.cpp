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

#include <sys/mman.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Blocks come in steps of 8 bytes. A block whose size is a multiple of 16 is 16-byte aligned (chunks
// start aligned and blocks follow one another); any other size cannot hold an object that needs 16,
// because an object's size is a multiple of its alignment, so 8 is enough there. This keeps the
// 216-byte element nodes of the document at 216 bytes.
constexpr size_t kGranule = 8;
constexpr size_t kMaxSmall = 512;
constexpr size_t kClasses = kMaxSmall / kGranule;  // class c holds blocks of (c + 1) * 8 bytes
constexpr size_t kChunkBytes = size_t{1} << 16;    // each 64 KiB chunk serves one class
constexpr size_t kChunkHeader = 16;                // the chunk's class index, padded to 16 bytes
constexpr size_t kRegionBytes = size_t{1} << 34;   // 16 GiB of address space, touched only as used
// Blocks from half a chunk up take a run of whole chunks (at most half of it left unused).
constexpr size_t kMinLarge = kChunkBytes / 2;
constexpr uint8_t kLargeClass = 0xFF;  // the class index of a run holding one large block
static_assert(kClasses < kLargeClass, "class indexes fit a byte below the large mark");

class NodeHeap {
public:
    void* Allocate(size_t size)
    {
        if (size <= kMaxSmall) return AllocateSmall(size);
        if (size < kMinLarge || size > kRegionBytes) return std::malloc(size);
        const size_t chunks = (size + kChunkHeader + kChunkBytes - 1) / kChunkBytes;
        Guard guard(lock_);
        Run* run = TakeChunks(chunks);
        if (!run) return std::malloc(size);
        run->cls = kLargeClass;
        run->chunks = static_cast<uint32_t>(chunks);
        return reinterpret_cast<uint8_t*>(run) + kChunkHeader;
    }

    void Free(void* p)
    {
        auto* bytes = static_cast<uint8_t*>(p);
        if (!Owns(bytes)) {
            std::free(p);
            return;
        }
        auto* chunk = reinterpret_cast<Run*>(reinterpret_cast<uintptr_t>(bytes) & ~(kChunkBytes - 1));
        Guard guard(lock_);
        if (chunk->cls == kLargeClass) {
            // The run keeps its length; later chunks and large blocks are cut from it.
            chunk->next = freeRuns_;
            freeRuns_ = chunk;
            return;
        }
        auto* block = static_cast<FreeBlock*>(p);
        block->next = free_[chunk->cls];
        free_[chunk->cls] = block;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // The header at the start of a chunk: a small class's chunk uses `cls` only; a run of chunks
    // holding one large block, or freed by one, also records its length.
    struct Run {
        uint8_t cls;
        uint32_t chunks;
        Run* next;  // the next free run
    };
    static_assert(sizeof(Run) <= kChunkHeader, "a run's header fits the chunk header");

    // Takes the lock unless the process has never started a second thread: the converter never
    // does, and a locked instruction on every allocation and release costs a tenth of its run.
    // The C library clears the flag before the first new thread exists, so no call can begin
    // unlocked while another is under way.
    class Guard {
    public:
        explicit Guard(std::atomic_flag& flag) : flag_(__libc_single_threaded ? nullptr : &flag)
        {
            if (!flag_) return;
            while (flag_->test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Guard()
        {
            if (flag_) flag_->clear(std::memory_order_release);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::atomic_flag* flag_;
    };

    void* AllocateSmall(size_t size)
    {
        const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
        const size_t blockBytes = (cls + 1) * kGranule;
        Guard guard(lock_);
        if (FreeBlock* block = free_[cls]) {
            free_[cls] = block->next;
            return block;
        }
        if (bumpEnd_[cls] - bump_[cls] < static_cast<ptrdiff_t>(blockBytes)) {
            Run* chunk = TakeChunks(1);
            if (!chunk) return std::malloc(size);
            chunk->cls = static_cast<uint8_t>(cls);
            bump_[cls] = reinterpret_cast<uint8_t*>(chunk) + kChunkHeader;
            bumpEnd_[cls] = reinterpret_cast<uint8_t*>(chunk) + kChunkBytes;
        }
        void* block = bump_[cls];
        bump_[cls] += blockBytes;
        return block;
    }

    bool Owns(const uint8_t* p) const
    {
        const uint8_t* base = base_.load(std::memory_order_acquire);
        return base && p >= base && p < base + kRegionBytes;
    }

    // Called with the lock held. `chunks` consecutive chunks: cut from the end of the first free run
    // long enough (memory already faulted in), else from the untouched rest of the range, which is
    // reserved on first use. Null when the range is used up.
    Run* TakeChunks(size_t chunks)
    {
        for (Run** link = &freeRuns_; *link; link = &(*link)->next) {
            Run* run = *link;
            if (run->chunks < chunks) continue;
            if (run->chunks == chunks) {
                *link = run->next;
                return run;
            }
            run->chunks -= static_cast<uint32_t>(chunks);
            return reinterpret_cast<Run*>(reinterpret_cast<uint8_t*>(run) + run->chunks * kChunkBytes);
        }
        if (!Reserve()) return nullptr;
        const uint8_t* base = base_.load(std::memory_order_relaxed);
        if (static_cast<size_t>(base + kRegionBytes - next_) < chunks * kChunkBytes) return nullptr;
        uint8_t* taken = next_;
        next_ += chunks * kChunkBytes;
        return reinterpret_cast<Run*>(taken);
    }

    bool Reserve()
    {
        if (reserved_) return base_.load(std::memory_order_relaxed) != nullptr;
        reserved_ = true;
        void* region = mmap(nullptr, kRegionBytes + kChunkBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) return false;
        madvise(region, kRegionBytes + kChunkBytes, MADV_HUGEPAGE);
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(region) + kChunkBytes - 1) & ~(kChunkBytes - 1);
        next_ = reinterpret_cast<uint8_t*>(aligned);
        base_.store(next_, std::memory_order_release);
        return true;
    }

    std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
    std::atomic<uint8_t*> base_{nullptr};
    bool reserved_ = false;
    uint8_t* next_ = nullptr;
    Run* freeRuns_ = nullptr;
    FreeBlock* free_[kClasses] = {};
    uint8_t* bump_[kClasses] = {};
    uint8_t* bumpEnd_[kClasses] = {};
};

// Constant-initialised (no constructor runs), so allocations made before main are served too.
NodeHeap g_heap;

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
