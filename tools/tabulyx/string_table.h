// Text of the string cells of a worksheet: shared strings and in-cell labels, each kept either as
// 8-bit bytes (the compressed form, bytes unchanged) or as UTF-16 code units, zero-terminated, in
// two pools so that millions of cells cost no allocation each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulyx {

class CStringTable {
public:
    /// Starts a new string; its characters follow through Append8/Append16, then End.
    void Begin();
    /// Appends 8-bit characters (one byte each).
    void Append8(const uint8_t* bytes, size_t count);
    /// Appends UTF-16LE characters (two bytes each). A string that mixes both forms is kept wide.
    void Append16(const uint8_t* bytes, size_t count);
    /// Ends the string begun last and returns its index.
    uint32_t End();

    /// Gives back the spare capacity of the pools once every string is in.
    void ShrinkToFit();

    uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
    bool IsWide(uint32_t index) const { return entries_[index].wide; }
    const char* Narrow(uint32_t index) const { return narrow_.data() + entries_[index].offset; }
    const char16_t* Wide(uint32_t index) const { return wide_.data() + entries_[index].offset; }

private:
    struct Entry {
        uint32_t offset;
        bool wide;
    };
    void Widen();

    std::string narrow_;
    std::u16string wide_;
    std::vector<Entry> entries_;
    size_t start_ = 0;       // where the open string begins in its pool
    bool openWide_ = false;  // the open string is kept in the wide pool
};

}  // namespace tabulyx
