// Read cursor over a memory block it does not own.
#pragma once

#include <cstdint>

namespace orb {

class CMemoryLoader {
public:
    CMemoryLoader() = default;
    CMemoryLoader(const void* data, uint32_t size) { Attach(data, size); }
    virtual ~CMemoryLoader() = default;

    void Attach(const void* data, uint32_t size)
    {
        data_ = static_cast<const uint8_t*>(data);
        size_ = data ? size : 0;
        pos_ = 0;
    }
    void Clear() { Attach(nullptr, 0); }

    /// Copies min(n, size - pos) bytes and advances; 0 when empty, `buffer` is null or at the end.
    unsigned Read(void* buffer, unsigned n);
    /// Origin 0 absolute, 1 from the position, 2 from the end (offset <= 0). The new position, or
    /// 0xFFFFFFFF when the result would leave 0..size (the position then stays).
    uint32_t Seek(int offset, int origin);

    const uint8_t* Data() const { return data_; }
    uint32_t Pos() const { return pos_; }
    uint32_t Size() const { return size_; }
    bool IsEmpty() const { return data_ == nullptr; }

private:
    const uint8_t* data_ = nullptr;
    uint32_t pos_ = 0;
    uint32_t size_ = 0;
};

}  // namespace orb
