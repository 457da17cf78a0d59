// Plain files of the operating system as the resource file system and the XML saver use them: a file
// opened for reading by name (game names may use '\' as separator; only regular files, opened without
// waiting on a FIFO or a device), a file opened for writing, and the running program's folder.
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

    /// Opens an existing regular file for reading; backslashes in `name` are taken as '/'. A FIFO, a
    /// device or a folder is refused at once (the open itself never blocks).
    bool Open(const char* name);
    bool IsOpen() const { return fd_ >= 0; }
    /// The size in bytes; 0 when not open.
    unsigned long long GetSize() const;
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

/// The folder of the running program's file, absolute, with a trailing '/'; empty when the system
/// cannot tell. Games keep their data beside the program, so paths built on it do not depend on the
/// working folder.
std::string GetProgramFolder();

/// Creates folder `name` and any missing folders above it (names as ToNativePath reads them); true when
/// the folder exists afterwards.
bool CreateFolders(const char* name);

/// Opens `name` for writing (created or truncated), bytes unchanged. Close with fclose, whose result
/// reports errors of the last writes. Null when it cannot be opened.
std::FILE* OpenFileForWriting(const char* name);

}  // namespace orb::platform
