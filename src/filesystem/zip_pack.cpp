// ZIP pack reading on minizip and zlib. minizip locates members and reads plain ones; encrypted
// members are read raw, decrypted with the traditional ZIP keys and inflated here. A wrong password
// (check byte or CRC mismatch) or damaged data is a failed read, so the lookup moves on instead of
// returning garbage; the pack keeps which fault it was for the loaders' reports.
#include "filesystem/zip_pack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <zlib.h>

#include "platform/plain_file.h"
#include "platform/text_encoding.h"

namespace orb {
namespace {

// minizip never finds names this long (its name buffer holds 255 characters plus the terminator).
constexpr size_t kMaxMemberName = 256;
// Deflate cannot expand by more than about 1032:1; a larger claim is a damaged header.
constexpr unsigned long long kMaxDeflateRatio = 1032;
constexpr unsigned long kEncryptedFlag = 0x1;
constexpr unsigned long kDataDescriptorFlag = 0x8;
constexpr int kEncryptionHeaderSize = 12;

void CopyCut(char (&target)[512], const char* source)
{
    std::strncpy(target, source, sizeof(target) - 1);
    target[sizeof(target) - 1] = '\0';
}

// The index key: minizip's case-insensitive compare folds ASCII letters only, byte by byte.
std::string FoldCase(const char* name)
{
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// A member's name as a UTF-8 game asks for it: names without the archive's UTF-8 flag are GBK (as
// Chinese Windows tools write them). A GBK game's names are looked up as stored.
std::string MemberNameForApi(const char* name, const unz_file_info64& info)
{
    constexpr unsigned long kUtf8NameFlag = 1u << 11;
    if (!platform::IsApiUtf8() || (info.flag & kUtf8NameFlag)) return name;
    return platform::GbkToUtf8(name);
}

}  // namespace

// Traditional PKWARE decryption keys, used only to read the check byte of an encryption header.
class CZipCryptKeys {
public:
    explicit CZipCryptKeys(const char* password) : table_(get_crc_table())
    {
        for (const char* p = password; *p; ++p) Update(static_cast<unsigned char>(*p));
    }
    void Decode(unsigned char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) data[i] = Decode(data[i]);
    }
    unsigned char Decode(unsigned char c)
    {
        const unsigned temp = (keys_[2] & 0xFFFF) | 2;
        const unsigned char plain = static_cast<unsigned char>(c ^ (((temp * (temp ^ 1)) >> 8) & 0xFF));
        Update(plain);
        return plain;
    }

private:
    std::uint32_t Crc(std::uint32_t crc, unsigned char b) const { return table_[(crc ^ b) & 0xFF] ^ (crc >> 8); }
    void Update(unsigned char c)
    {
        keys_[0] = Crc(keys_[0], c);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
    }

    const z_crc_t* table_;
    std::uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

std::unique_ptr<CZipPack> CZipPack::Open(const char* file, const char* password)
{
    if (!file) return nullptr;
    std::unique_ptr<CZipPack> pack(new CZipPack());
    pack->hasPassword_ = password != nullptr;
    if (password) CopyCut(pack->password_, password);
    CopyCut(pack->fileName_, file);
    // The name is kept as given for Resource_RemovePack; the file is opened under its native form.
    const std::string nativeName = platform::ToNativePath(pack->fileName_);
    pack->archive_ = unzOpen64(nativeName.c_str());
    if (!pack->archive_ || !pack->BuildIndex()) return nullptr;
    struct stat info;
    if (::stat(nativeName.c_str(), &info) == 0) pack->packBytes_ = static_cast<unsigned long long>(info.st_size);
    return pack;
}

CZipPack::~CZipPack()
{
    if (archive_) unzClose(archive_);
}

bool CZipPack::BuildIndex()
{
    int result = unzGoToFirstFile(archive_);
    if (result == UNZ_END_OF_LIST_OF_FILE) return true;  // an empty archive
    while (result == UNZ_OK) {
        char name[kMaxMemberName + 1] = {};
        unz_file_info64 info;
        unz64_file_pos position;
        if (unzGetCurrentFileInfo64(archive_, &info, name, kMaxMemberName, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(archive_, &position) != UNZ_OK) {
            return false;
        }
        name[kMaxMemberName] = '\0';
        if (std::strlen(name) < kMaxMemberName)
            index_.emplace(FoldCase(MemberNameForApi(name, info).c_str()), position);
        result = unzGoToNextFile(archive_);
    }
    return result == UNZ_END_OF_LIST_OF_FILE;
}

bool CZipPack::Locate(const char* name)
{
    if (!archive_ || !name) return false;
    const std::string memberName = platform::ToNativePath(name);
    if (memberName.size() >= kMaxMemberName) return false;
    const auto found = index_.find(FoldCase(memberName.c_str()));
    if (found == index_.end()) return false;
    unz64_file_pos position = found->second;
    return unzGoToFilePos64(archive_, &position) == UNZ_OK;
}

bool CZipPack::HasMember(const char* name)
{
    return Locate(name);
}

bool CZipPack::SizeIsPlausible() const
{
    const unsigned long long compressed = entryInfo_.compressed_size;
    const unsigned long long size = entryInfo_.uncompressed_size;
    if (packBytes_ && compressed > packBytes_) return false;
    if (size > 0xFFFFFFFFull) return false;
    if (entryInfo_.compression_method == 0) return size <= compressed;
    return size <= compressed * kMaxDeflateRatio + 64;
}

// Opens the member raw and decrypts its 12-byte encryption header; its last byte must equal the check
// byte the archive stores: the CRC's high byte, or the time's high byte when the sizes and CRC follow
// the data (a data descriptor). The member stays open for ReadDecrypted.
bool CZipPack::OpenEncrypted()
{
    const unsigned long method = entryInfo_.compression_method;
    if (method != Z_DEFLATED && method != 0) return Fail(ZipMemberFault::Damaged);
    int rawMethod = 0;
    int level = 0;
    if (unzOpenCurrentFile2(archive_, &rawMethod, &level, 1) != UNZ_OK) return Fail(ZipMemberFault::Damaged);
    unsigned char header[kEncryptionHeaderSize];
    keys_ = std::make_unique<CZipCryptKeys>(password_);
    ZipMemberFault fault = ZipMemberFault::Damaged;
    if (unzReadCurrentFile(archive_, header, kEncryptionHeaderSize) == kEncryptionHeaderSize) {
        keys_->Decode(header, kEncryptionHeaderSize);
        const unsigned long expected =
            (entryInfo_.flag & kDataDescriptorFlag) ? (entryInfo_.dosDate >> 8) & 0xFF : (entryInfo_.crc >> 24) & 0xFF;
        if (header[kEncryptionHeaderSize - 1] == expected) return true;
        fault = ZipMemberFault::WrongPassword;
    }
    CloseMember();
    return Fail(fault);
}

bool CZipPack::Fail(ZipMemberFault fault)
{
    fault_ = fault;
    return false;
}

bool CZipPack::OpenMember(const char* name, unsigned long* size)
{
    fault_ = ZipMemberFault::None;
    if (!Locate(name)) return false;
    if (unzGetCurrentFileInfo64(archive_, &entryInfo_, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        !SizeIsPlausible()) {
        return Fail(ZipMemberFault::Damaged);
    }
    // A pack with a password holds only encrypted members, a pack without one only plain members.
    const bool encrypted = (entryInfo_.flag & kEncryptedFlag) != 0;
    if (encrypted != hasPassword_) {
        return Fail(encrypted ? ZipMemberFault::PasswordMissing : ZipMemberFault::PasswordNotNeeded);
    }
    if (encrypted) {
        if (!OpenEncrypted()) return false;
    } else if (unzOpenCurrentFile(archive_) != UNZ_OK) {
        return Fail(ZipMemberFault::Damaged);
    }
    *size = static_cast<unsigned long>(entryInfo_.uncompressed_size);
    return true;
}

bool CZipPack::ReadMember(void* buffer, unsigned long size)
{
    const bool decrypted = keys_ != nullptr;
    const bool ok = decrypted ? ReadDecrypted(static_cast<unsigned char*>(buffer), size) : ReadPlain(buffer, size);
    // Closing a member minizip decoded itself reports a CRC mismatch once the whole member was read.
    const bool closed = unzCloseCurrentFile(archive_) == UNZ_OK;
    keys_.reset();
    if (ok && closed) return true;
    // A password that passes the check byte (one in 256 wrong ones does) shows only here.
    return Fail(decrypted ? ZipMemberFault::WrongPasswordOrData : ZipMemberFault::Damaged);
}

bool CZipPack::ReadPlain(void* buffer, unsigned long size)
{
    char* out = static_cast<char*>(buffer);
    unsigned long done = 0;
    // unzReadCurrentFile takes an unsigned count; read in chunks so any 32-bit size fits.
    while (done < size) {
        const unsigned chunk = static_cast<unsigned>(std::min<unsigned long>(size - done, 1u << 30));
        const int got = unzReadCurrentFile(archive_, out + done, chunk);
        if (got <= 0) return false;
        done += static_cast<unsigned long>(got);
    }
    return true;
}

// Reads the raw member data after the encryption header, decrypts it, copies or inflates it into
// `buffer`, and accepts it only when it fills exactly `size` bytes with the stored CRC.
bool CZipPack::ReadDecrypted(unsigned char* buffer, unsigned long size)
{
    const bool deflated = entryInfo_.compression_method == Z_DEFLATED;
    z_stream stream = {};
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    unsigned char chunk[16384];
    unsigned long produced = 0;
    bool ended = !deflated;
    bool ok = true;
    for (int got; ok && (got = unzReadCurrentFile(archive_, chunk, sizeof(chunk))) != 0;) {
        if (got < 0) {
            ok = false;
            break;
        }
        keys_->Decode(chunk, static_cast<size_t>(got));
        if (!deflated) {
            ok = static_cast<unsigned long>(got) <= size - produced;
            if (ok) std::memcpy(buffer + produced, chunk, static_cast<size_t>(got));
            produced += ok ? static_cast<unsigned long>(got) : 0;
            continue;
        }
        stream.next_in = chunk;
        stream.avail_in = static_cast<uInt>(got);
        while (ok && stream.avail_in > 0 && !ended) {
            stream.next_out = buffer + produced;
            stream.avail_out = static_cast<uInt>(size - produced);
            const int result = inflate(&stream, Z_NO_FLUSH);
            produced = size - stream.avail_out;
            if (result == Z_STREAM_END)
                ended = true;
            else if (result != Z_OK)
                ok = false;
        }
    }
    if (deflated) inflateEnd(&stream);
    return ok && ended && produced == size && crc32(0L, buffer, static_cast<uInt>(size)) == entryInfo_.crc;
}

void CZipPack::CloseMember()
{
    unzCloseCurrentFile(archive_);
    keys_.reset();
}

}  // namespace orb
