// OLE2 compound file reader. Every sector number read from the file is checked against the file
// image before use, every chain is bounded and may visit a sector only once, so a damaged or
// hostile file ends in a refusal and never in a loop or an allocation larger than the file.
#include "compound_file.h"

#include "byte_order.h"

namespace tabulyx {
namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatEntries = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kDirEntrySize = 128;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;

char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace

// [SECTION] Header, FAT, directory

bool CCompoundFile::Open(const uint8_t* data, size_t size)
{
    data_ = data;
    size_ = size;
    fat_.clear();
    miniFat_.clear();
    dir_.clear();
    miniStream_.clear();
    if (size < kHeaderSize || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
    if (LoadU16(data + 28) != 0xFFFE) return false;
    uint16_t major = LoadU16(data + 26);
    sectorShift_ = LoadU16(data + 30);
    miniSectorShift_ = LoadU16(data + 32);
    if (!((major == 3 && sectorShift_ == 9) || (major == 4 && sectorShift_ == 12))) return false;
    if (miniSectorShift_ != 6) return false;
    miniCutoff_ = LoadU32(data + 56);
    size_t sectorSize = size_t{1} << sectorShift_;
    // Sector i begins at byte (i + 1) << sectorShift_, because the header fills the first slot.
    // With 512-byte sectors, a 1536-byte file gives (1535) / 512 = 2 sectors, at 512 and 1024. A
    // 1537-byte file gives 3, the last one holding a single byte.
    sectorCount_ = size > sectorSize ? (size - 1) / sectorSize : 0;  // sectors starting inside the file
    // The order matters. The directory chain is read through the FAT, and the mini FAT step reads
    // the root entry dir_[0], which only ReadDirectory provides.
    return ReadFat() && ReadDirectory() && ReadMiniFat();
}

const uint8_t* CCompoundFile::Sector(uint32_t index, size_t& available) const
{
    if (index >= sectorCount_) return nullptr;
    size_t offset = (static_cast<size_t>(index) + 1) << sectorShift_;
    size_t sectorSize = size_t{1} << sectorShift_;
    // The last sector may be cut short by the end of the file. `available` then reports only the
    // bytes that really exist, and each caller decides whether that is enough.
    available = size_ - offset < sectorSize ? size_ - offset : sectorSize;
    return data_ + offset;
}

bool CCompoundFile::ReadFat()
{
    uint32_t fatSectors = LoadU32(data_ + 44);
    // Each FAT sector must be a sector of the file, so this cap also bounds the reserve calls
    // below by the file size.
    if (fatSectors > sectorCount_) return false;
    std::vector<uint32_t> fatSectorList;
    fatSectorList.reserve(fatSectors);
    for (size_t i = 0; i < kHeaderDifatEntries && fatSectorList.size() < fatSectors; ++i) {
        fatSectorList.push_back(LoadU32(data_ + 76 + 4 * i));
    }
    // Files with more FAT sectors than the header holds (about 7 MB at 512-byte sectors) list the
    // rest in a chain of DIFAT sectors, each ending with the number of the next one.
    size_t sectorSize = size_t{1} << sectorShift_;
    // Every DIFAT sector's last 32-bit slot holds the next DIFAT sector number. With 512-byte
    // sectors that leaves 127 FAT sector numbers per DIFAT sector.
    size_t perDifat = sectorSize / 4 - 1;
    uint32_t difat = LoadU32(data_ + 68);
    std::vector<bool> seen(sectorCount_, false);
    while (fatSectorList.size() < fatSectors) {
        size_t available = 0;
        const uint8_t* p = Sector(difat, available);
        // Sector rejects an out-of-range index before seen[difat] is read, so indexing `seen`
        // stays in bounds. A DIFAT chain that revisits a sector is refused.
        if (!p || available < sectorSize || seen[difat]) return false;
        seen[difat] = true;
        for (size_t i = 0; i < perDifat && fatSectorList.size() < fatSectors; ++i) {
            fatSectorList.push_back(LoadU32(p + 4 * i));
        }
        difat = LoadU32(p + 4 * perDifat);
    }
    fat_.reserve(fatSectors * (sectorSize / 4));
    for (uint32_t s : fatSectorList) {
        if (!AppendTableSector(s, fat_)) return false;
    }
    return true;
}

bool CCompoundFile::AppendTableSector(uint32_t sector, std::vector<uint32_t>& table) const
{
    const size_t sectorSize = size_t{1} << sectorShift_;
    size_t available = 0;
    const uint8_t* p = Sector(sector, available);
    if (!p || available < sectorSize) return false;
    // Only whole sectors are accepted, so every FAT or mini FAT sector adds exactly sectorSize / 4
    // entries.
    for (size_t i = 0; i < sectorSize / 4; ++i) table.push_back(LoadU32(p + 4 * i));
    return true;
}

bool CCompoundFile::FollowChain(const std::vector<uint32_t>& table, uint32_t start, size_t limit,
                                std::vector<uint32_t>& chain)
{
    std::vector<bool> seen(table.size(), false);
    uint32_t current = start;
    // A start of kEndOfChain yields an empty chain and true. On reaching `limit` the walk stops
    // and returns true with `limit` entries, leaving the rest unread. CopyChain and CopyMiniChain
    // then refuse the result if it is too short for the size.
    while (current != kEndOfChain && chain.size() < limit) {
        // Marking visited entries turns a cycle into a failure instead of an endless loop. A
        // number outside the table, such as a free marker, also fails.
        if (current >= table.size() || seen[current]) return false;
        seen[current] = true;
        chain.push_back(current);
        current = table[current];
    }
    return true;
}

bool CCompoundFile::ReadDirectory()
{
    std::vector<uint32_t> chain;
    // A chain that visits each FAT entry at most once cannot be longer than the FAT, so
    // fat_.size() is a safe limit. An empty directory chain is refused.
    if (!FollowChain(fat_, LoadU32(data_ + 48), fat_.size(), chain) || chain.empty()) return false;
    size_t sectorSize = size_t{1} << sectorShift_;
    bool isVersion3 = sectorShift_ == 9;
    for (uint32_t s : chain) {
        size_t available = 0;
        const uint8_t* p = Sector(s, available);
        if (!p) return false;
        // A sector holds 4 entries at 512 bytes and 32 at 4096. A short last sector contributes
        // only the entries it wholly contains.
        for (size_t off = 0; off + kDirEntrySize <= available && off + kDirEntrySize <= sectorSize;
             off += kDirEntrySize) {
            const uint8_t* e = p + off;
            DirEntry entry;
            size_t nameBytes = LoadU16(e + 64);
            // The stored length counts bytes including the terminating null. "Root Entry" is
            // stored as 22 bytes, giving 22 / 2 - 1 = 10 characters. A length over 64 or under 2
            // leaves the name empty, so it can never match.
            size_t nameChars = nameBytes >= 2 && nameBytes <= 64 ? nameBytes / 2 - 1 : 0;
            for (size_t i = 0; i < nameChars; ++i) entry.name.push_back(static_cast<char16_t>(LoadU16(e + 2 * i)));
            entry.type = e[66];
            entry.left = LoadU32(e + 68);
            entry.right = LoadU32(e + 72);
            entry.child = LoadU32(e + 76);
            entry.start = LoadU32(e + 116);
            // Version 3 files may leave garbage in the high half of the size.
            entry.size = isVersion3 ? LoadU32(e + 120) : LoadU64(e + 120);
            dir_.push_back(std::move(entry));
        }
    }
    // ReadMiniFat and ReadStream both rely on entry 0 being the root.
    return !dir_.empty() && dir_[0].type == kTypeRoot;
}

bool CCompoundFile::ReadMiniFat()
{
    uint32_t first = LoadU32(data_ + 60);
    // With no mini FAT, miniFat_ stays empty. Any later small stream of nonzero size then fails in
    // FollowChain, because its start lies outside the empty table.
    if (first == kEndOfChain || first == kFreeSector) return true;  // no small streams
    std::vector<uint32_t> chain;
    if (!FollowChain(fat_, first, fat_.size(), chain)) return false;
    for (uint32_t s : chain) {
        if (!AppendTableSector(s, miniFat_)) return false;
    }
    // The mini stream is the root entry's own stream, read through the regular FAT.
    const DirEntry& root = dir_[0];
    if (root.size == 0) return true;
    const size_t sectorSize = size_t{1} << sectorShift_;
    std::vector<uint32_t> rootChain;
    // Sectors needed, rounded up. For example, 1000 bytes of 512-byte sectors need 2.
    size_t needed = static_cast<size_t>((root.size + sectorSize - 1) >> sectorShift_);
    // Checking the size against the file first keeps `needed` and the copy's reserve within the
    // file size.
    if (root.size > size_ || !FollowChain(fat_, root.start, needed, rootChain)) return false;
    return CopyChain(rootChain, root.size, miniStream_);
}

// [SECTION] Streams

bool CCompoundFile::CopyChain(const std::vector<uint32_t>& chain, uint64_t size, std::vector<uint8_t>& out) const
{
    size_t sectorSize = size_t{1} << sectorShift_;
    // Refuses a chain too short for `size` before anything is allocated.
    if (static_cast<uint64_t>(chain.size()) * sectorSize < size) return false;
    out.clear();
    out.reserve(static_cast<size_t>(size));
    for (uint32_t s : chain) {
        size_t available = 0;
        const uint8_t* p = Sector(s, available);
        if (!p) return false;
        // Each sector contributes the smaller of the bytes still missing and one sector, so a
        // stream ending mid-sector copies only its tail.
        size_t want = static_cast<size_t>(size - out.size());
        if (want > sectorSize) want = sectorSize;
        if (available < want) return false;  // truncated file
        out.insert(out.end(), p, p + want);
        if (out.size() == size) break;
    }
    return out.size() == size;
}

bool CCompoundFile::CopyMiniChain(const std::vector<uint32_t>& chain, uint64_t size, std::vector<uint8_t>& out) const
{
    size_t miniSize = size_t{1} << miniSectorShift_;
    if (static_cast<uint64_t>(chain.size()) * miniSize < size) return false;
    out.clear();
    out.reserve(static_cast<size_t>(size));
    for (uint32_t s : chain) {
        // Mini sector s lies at s * 64 bytes inside miniStream_, not inside the file image.
        size_t offset = static_cast<size_t>(s) << miniSectorShift_;
        size_t want = static_cast<size_t>(size - out.size());
        if (want > miniSize) want = miniSize;
        // Written as a subtraction, so that offset + want cannot overflow while the range is
        // checked.
        if (offset >= miniStream_.size() || miniStream_.size() - offset < want) return false;
        out.insert(out.end(), miniStream_.begin() + offset, miniStream_.begin() + offset + want);
        if (out.size() == size) break;
    }
    return out.size() == size;
}

uint32_t CCompoundFile::FindChild(uint32_t storage, std::u16string_view name) const
{
    // The children of a storage form a binary tree through left/right links; walk all of it,
    // visiting each entry once so that a cyclic tree cannot hang the search.
    std::vector<bool> seen(dir_.size(), false);
    // The storage's child is the root of its children's tree. Only that tree is searched, so
    // entries inside nested storages are never found.
    std::vector<uint32_t> pending{dir_[storage].child};
    while (!pending.empty()) {
        uint32_t index = pending.back();
        pending.pop_back();
        // kNoStream marks a missing link. Out-of-range links and already visited entries are
        // skipped rather than failing the search.
        if (index == kNoStream || index >= dir_.size() || seen[index]) continue;
        seen[index] = true;
        const DirEntry& e = dir_[index];
        if (SameName(e.name, name)) return index;
        pending.push_back(e.left);
        pending.push_back(e.right);
    }
    return kNoStream;
}

bool CCompoundFile::ReadStream(std::u16string_view name, std::vector<uint8_t>& out) const
{
    if (dir_.empty()) return false;
    // Only direct children of the root storage are looked up.
    uint32_t index = FindChild(0, name);
    if (index == kNoStream || dir_[index].type != kTypeStream) return false;
    const DirEntry& e = dir_[index];
    if (e.size > size_) return false;  // a stream cannot be larger than the file holding it
    std::vector<uint32_t> chain;
    // Streams smaller than the header's cutoff live in the mini stream. With a cutoff of 4096, a
    // 4095-byte stream is read as 64 mini sectors of 64 bytes, while a 4096-byte stream uses
    // regular sectors.
    if (e.size < miniCutoff_) {
        size_t miniSize = size_t{1} << miniSectorShift_;
        // For example, a 100-byte stream needs (100 + 63) >> 6 = 2 mini sectors.
        size_t needed = static_cast<size_t>((e.size + miniSize - 1) >> miniSectorShift_);
        return FollowChain(miniFat_, e.start, needed, chain) && CopyMiniChain(chain, e.size, out);
    }
    size_t sectorSize = size_t{1} << sectorShift_;
    size_t needed = static_cast<size_t>((e.size + sectorSize - 1) >> sectorShift_);
    return FollowChain(fat_, e.start, needed, chain) && CopyChain(chain, e.size, out);
}

}  // namespace tabulyx
