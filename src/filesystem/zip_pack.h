// CZipPack: one attached ZIP pack read through minizip. Member names are found without regard to
// ASCII case through an index built when the pack is opened. Encrypted members are read raw through
// minizip (Debian builds it without decryption), decrypted here, inflated with zlib, and verified with
// the encryption header's check byte on open and the CRC after reading.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <unzip.h>

namespace orb {

class CZipCryptKeys;

/// Why a member the pack holds could not be opened or read.
enum class ZipMemberFault {
    None,
    WrongPassword,        ///< the encryption header's check byte refused the password
    WrongPasswordOrData,  ///< the password passed the check byte but the data failed its CRC
    PasswordMissing,      ///< the member is encrypted and the pack was attached without a password
    PasswordNotNeeded,    ///< the member is plain and the pack was attached with a password
    Damaged,              ///< implausible sizes, an unreadable member or a CRC mismatch
};

class CZipPack {
public:
    /// Opens the ZIP file `file` (null `password`: no password). Null when it cannot be opened.
    static std::unique_ptr<CZipPack> Open(const char* file, const char* password);
    ~CZipPack();
    /// Opens the same file again with the same password (after the file changed); null when it cannot.
    std::unique_ptr<CZipPack> Reopen() const { return Open(fileName_, hasPassword_ ? password_ : nullptr); }
    CZipPack(const CZipPack&) = delete;
    CZipPack& operator=(const CZipPack&) = delete;

    /// The pack file name as given when attached, cut to 511 characters.
    const char* GetFileName() const { return fileName_; }

    /// True when the pack holds a member named `name` ('\' taken as '/', ASCII case ignored).
    bool HasMember(const char* name);
    /// Opens member `name` for reading and gives its uncompressed size. False when the member is
    /// missing, cannot be opened, or fails the password check. Close it with CloseMember or ReadMember.
    bool OpenMember(const char* name, unsigned long* size);
    /// Reads the whole open member (`size` bytes) into `buffer` and closes it. False on a read error or
    /// a CRC mismatch (damaged data or a wrong password).
    bool ReadMember(void* buffer, unsigned long size);
    void CloseMember();
    /// Why the last OpenMember or ReadMember of a member the pack holds failed; None after a success
    /// and when the member was not in the pack.
    ZipMemberFault GetLastFault() const { return fault_; }

private:
    CZipPack() = default;
    bool BuildIndex();
    bool Locate(const char* name);
    bool OpenEncrypted();
    bool ReadPlain(void* buffer, unsigned long size);
    bool ReadDecrypted(unsigned char* buffer, unsigned long size);
    bool SizeIsPlausible() const;
    bool Fail(ZipMemberFault fault);

    char fileName_[512] = {};
    char password_[512] = {};
    bool hasPassword_ = false;
    unzFile archive_ = nullptr;
    unz_file_info64 entryInfo_ = {};
    unsigned long long packBytes_ = 0;
    ZipMemberFault fault_ = ZipMemberFault::None;
    // Decryption state of the open member; null when the open member is not encrypted.
    std::unique_ptr<CZipCryptKeys> keys_;
    // ASCII-lower-cased member name -> position in the central directory (first member of a name wins).
    std::unordered_map<std::string, unz64_file_pos> index_;
};

}  // namespace orb
