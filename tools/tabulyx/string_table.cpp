// String pools of the workbook reader.
#include "string_table.h"

#include "byte_order.h"

namespace tabulyx {

void CStringTable::Begin()
{
    openWide_ = false;
    start_ = narrow_.size();
}

void CStringTable::Append8(const uint8_t* bytes, size_t count)
{
    if (!openWide_) {
        narrow_.append(reinterpret_cast<const char*>(bytes), count);
        return;
    }
    for (size_t i = 0; i < count; ++i) wide_.push_back(static_cast<char16_t>(bytes[i]));
}

void CStringTable::Append16(const uint8_t* bytes, size_t count)
{
    if (!openWide_) Widen();
    for (size_t i = 0; i < count; ++i) wide_.push_back(static_cast<char16_t>(LoadU16(bytes + 2 * i)));
}

// Moves the open string from the narrow pool to the wide one; 8-bit characters are the low
// halves of UTF-16 code units, so widening keeps every character.
void CStringTable::Widen()
{
    size_t wideStart = wide_.size();
    for (size_t i = start_; i < narrow_.size(); ++i) {
        wide_.push_back(static_cast<char16_t>(static_cast<uint8_t>(narrow_[i])));
    }
    narrow_.resize(start_);
    start_ = wideStart;
    openWide_ = true;
}

uint32_t CStringTable::End()
{
    if (openWide_) {
        wide_.push_back(u'\0');
    } else {
        narrow_.push_back('\0');
    }
    entries_.push_back(Entry{static_cast<uint32_t>(start_), openWide_});
    return static_cast<uint32_t>(entries_.size() - 1);
}

void CStringTable::ShrinkToFit()
{
    narrow_.shrink_to_fit();
    wide_.shrink_to_fit();
    entries_.shrink_to_fit();
}

}  // namespace tabulyx
