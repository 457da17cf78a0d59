// Plain files of the operating system as the resource file system and the XML saver use them: a file
// opened for reading by name (game names may use '\' as separator), and a file opened for writing in
// text mode, where every line feed is written as CR LF as on the engine's original platform.
#pragma once

#include <cstdio>
#include <string>

namespace orb::platform {

/// A file open for reading; closed by the destructor.
class CPlainFile {
public:
    CPlainFile() = default;
    ~CPlainFile();
    CPlainFile(const CPlainFile&) = delete;
    CPlainFile& operator=(const CPlainFile&) = delete;

    /// Opens an existing regular file for reading; backslashes in `name` are taken as '/'.
    bool Open(const char* name);
    bool IsOpen() const { return fd_ >= 0; }
    /// The size in bytes (low 32 bits, as the resource file system counts); 0 when not open.
    unsigned long GetSize() const;
    /// Reads exactly `size` bytes from the start; false on an error or a short read.
    bool Read(void* buffer, unsigned long size);

private:
    int fd_ = -1;
};

/// The operating-system form of a game's file name: every '\' separator becomes '/'. Names are GBK:
/// the second byte of a double-byte character keeps its value even when it equals '\'.
std::string ToNativePath(const char* name);

/// True when the GBK name `name` ends in a '/' or '\' separator (not in the second byte of a
/// double-byte character).
bool EndsWithPathSeparator(const std::string& name);

/// Opens `name` for writing in text mode (created or truncated): each '\n' written becomes "\r\n".
/// Close with fclose, whose result reports errors of the last writes. Null when it cannot be opened.
std::FILE* OpenTextFileForWriting(const char* name);

}  // namespace orb::platform
