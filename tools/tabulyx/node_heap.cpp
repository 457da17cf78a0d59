// Allocation for the converter process: replaces the global operator new and delete with a small
// size-class heap. A large sheet becomes millions of small document nodes and strings; here they
// cost no per-block header and no free-list search, and their memory is faulted in huge pages.
// Blocks over 512 bytes, and all blocks once the reserved address range is used up, go to malloc.
// Sanitizer builds keep the sanitizer's own operator new so that its checks still apply.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(TABULYX_SYSTEM_HEAP)

#include <sys/mman.h>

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

class NodeHeap {
public:
    void* Allocate(size_t size)
    {
        if (size > kMaxSmall) return std::malloc(size);
        const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
        const size_t blockBytes = (cls + 1) * kGranule;
        Guard guard(lock_);
        if (FreeBlock* block = free_[cls]) {
            free_[cls] = block->next;
            return block;
        }
        if (bumpEnd_[cls] - bump_[cls] < static_cast<ptrdiff_t>(blockBytes) && !NewChunk(cls)) {
            return std::malloc(size);
        }
        void* block = bump_[cls];
        bump_[cls] += blockBytes;
        return block;
    }

    void Free(void* p)
    {
        auto* bytes = static_cast<uint8_t*>(p);
        if (!Owns(bytes)) {
            std::free(p);
            return;
        }
        const uintptr_t chunk = reinterpret_cast<uintptr_t>(bytes) & ~(kChunkBytes - 1);
        const size_t cls = *reinterpret_cast<const uint8_t*>(chunk);
        Guard guard(lock_);
        auto* block = static_cast<FreeBlock*>(p);
        block->next = free_[cls];
        free_[cls] = block;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    class Guard {
    public:
        explicit Guard(std::atomic_flag& flag) : flag_(flag)
        {
            while (flag_.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Guard() { flag_.clear(std::memory_order_release); }

    private:
        std::atomic_flag& flag_;
    };

    bool Owns(const uint8_t* p) const
    {
        const uint8_t* base = base_.load(std::memory_order_acquire);
        return base && p >= base && p < base + kRegionBytes;
    }

    // Called with the lock held. Reserves the region on first use.
    bool NewChunk(size_t cls)
    {
        if (!reserved_) {
            reserved_ = true;
            void* region = mmap(nullptr, kRegionBytes + kChunkBytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (region == MAP_FAILED) return false;
            madvise(region, kRegionBytes + kChunkBytes, MADV_HUGEPAGE);
            const uintptr_t aligned = (reinterpret_cast<uintptr_t>(region) + kChunkBytes - 1) & ~(kChunkBytes - 1);
            next_ = reinterpret_cast<uint8_t*>(aligned);
            base_.store(next_, std::memory_order_release);
        }
        const uint8_t* base = base_.load(std::memory_order_relaxed);
        if (!base || next_ + kChunkBytes > base + kRegionBytes) return false;
        uint8_t* chunk = next_;
        next_ += kChunkBytes;
        chunk[0] = static_cast<uint8_t>(cls);
        bump_[cls] = chunk + kChunkHeader;
        bumpEnd_[cls] = chunk + kChunkBytes;
        return true;
    }

    std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
    std::atomic<uint8_t*> base_{nullptr};
    bool reserved_ = false;
    uint8_t* next_ = nullptr;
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
