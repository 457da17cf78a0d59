// The converter's heap: size classes for the document's millions of small nodes and strings, runs
// of whole chunks for the reader's big buffers, all in one reserved address range advised to use
// huge pages, with the chunks of freed runs handed to later blocks. node_heap.cpp makes it the
// process's operator new; tests use instances of their own.
#pragma once

#include <sys/mman.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tabulyx {

class CNodeHeap {
public:
    // Blocks come in steps of 8 bytes. A block whose size is a multiple of 16 is 16-byte aligned
    // (chunks start aligned and blocks follow one another); any other size cannot hold an object
    // that needs 16, because an object's size is a multiple of its alignment, so 8 is enough there.
    // This keeps the 216-byte element nodes of the document at 216 bytes.
    static constexpr size_t kGranule = 8;
    static constexpr size_t kMaxSmall = 512;
    static constexpr size_t kClasses = kMaxSmall / kGranule;  // class c holds blocks of (c + 1) * 8 bytes
    static constexpr size_t kChunkBytes = size_t{1} << 16;    // each 64 KiB chunk serves one class
    static constexpr size_t kChunkHeader = 16;                // the chunk's class index, padded to 16 bytes
    // Blocks from half a chunk up take a run of whole chunks (at most half of it left unused).
    static constexpr size_t kMinLarge = kChunkBytes / 2;
    static constexpr size_t kDefaultRegionBytes = size_t{1} << 34;  // 16 GiB of address space, touched only as used

    /// A heap over `regionBytes` (a multiple of kChunkBytes) of address space, reserved on first use
    /// and never given back. Constant: a global heap is ready before any constructor runs.
    constexpr explicit CNodeHeap(size_t regionBytes = kDefaultRegionBytes) : regionBytes_(regionBytes) {}
    CNodeHeap(const CNodeHeap&) = delete;
    CNodeHeap& operator=(const CNodeHeap&) = delete;

    /// A block of `size` bytes, aligned as an object of that size needs (at most 16); null only
    /// when malloc fails too.
    void* Allocate(size_t size)
    {
        if (size <= kMaxSmall) return AllocateSmall(size);
        if (size < kMinLarge || size > regionBytes_) return std::malloc(size);
        const size_t chunks = (size + kChunkHeader + kChunkBytes - 1) / kChunkBytes;
        Guard guard(lock_);
        Run* run = TakeChunks(chunks);
        if (!run) return std::malloc(size);
        run->cls = kLargeClass;
        run->chunks = static_cast<uint32_t>(chunks);
        return reinterpret_cast<uint8_t*>(run) + kChunkHeader;
    }

    /// Gives back a block from Allocate (or null).
    void Free(void* p)
    {
        if (!Owns(p)) {
            std::free(p);
            return;
        }
        auto* chunk = reinterpret_cast<Run*>(reinterpret_cast<uintptr_t>(p) & ~(kChunkBytes - 1));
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

    /// True when `p` lies in the heap's own range (blocks the heap passed to malloc do not).
    bool Owns(const void* p) const
    {
        const auto* bytes = static_cast<const uint8_t*>(p);
        const uint8_t* base = base_.load(std::memory_order_acquire);
        return base && bytes >= base && bytes < base + regionBytes_;
    }

private:
    static constexpr uint8_t kLargeClass = 0xFF;  // the class index of a run holding one large block
    static_assert(kClasses < kLargeClass, "class indexes fit a byte below the large mark");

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
        if (static_cast<size_t>(base + regionBytes_ - next_) < chunks * kChunkBytes) return nullptr;
        uint8_t* taken = next_;
        next_ += chunks * kChunkBytes;
        return reinterpret_cast<Run*>(taken);
    }

    bool Reserve()
    {
        if (reserved_) return base_.load(std::memory_order_relaxed) != nullptr;
        reserved_ = true;
        void* region = mmap(nullptr, regionBytes_ + kChunkBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) return false;
        madvise(region, regionBytes_ + kChunkBytes, MADV_HUGEPAGE);
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(region) + kChunkBytes - 1) & ~(kChunkBytes - 1);
        next_ = reinterpret_cast<uint8_t*>(aligned);
        base_.store(next_, std::memory_order_release);
        return true;
    }

    const size_t regionBytes_;
    std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
    std::atomic<uint8_t*> base_{nullptr};
    bool reserved_ = false;
    uint8_t* next_ = nullptr;
    Run* freeRuns_ = nullptr;
    FreeBlock* free_[kClasses] = {};
    uint8_t* bump_[kClasses] = {};
    uint8_t* bumpEnd_[kClasses] = {};
};

}  // namespace tabulyx
