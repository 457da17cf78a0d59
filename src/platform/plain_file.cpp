// Plain file reading with POSIX calls, and CR LF text-mode writing through a glibc cookie stream
// that expands line feeds on their way to the real file.
#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text_encoding.h"

namespace orb::platform {

// [SECTION] reading

CPlainFile::~CPlainFile()
{
    if (fd_ >= 0) ::close(fd_);
}

std::string ToNativePath(const char* name)
{
    std::string path(name);
    for (size_t i = 0; i < path.size(); ++i) {
        // A GBK lead byte makes the loop skip the byte after it, so a trail byte equal to '\'
        // keeps its value.
        if (IsGbkLeadByte(path[i])) {
            ++i;
        } else if (path[i] == '\\') {
            path[i] = '/';
        }
    }
    return path;
}

bool EndsWithPathSeparator(const std::string& name)
{
    bool separator = false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Only the last character reached decides the result. Trail bytes are skipped, so a name
        // whose final double-byte character ends in the byte '\' gives false.
        separator = name[i] == '/' || name[i] == '\\';
        if (IsGbkLeadByte(name[i])) ++i;
    }
    return separator;
}

bool CPlainFile::Open(const char* name)
{
    // Any earlier file is closed first, so a failed Open leaves the object closed.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!name || !*name) return false;
    const int fd = ::open(ToNativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A folder opens on Linux but is no file to read.
    struct stat info;
    // fstat on the open descriptor checks the very file that was opened. Anything that is not a
    // regular file is closed and refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

unsigned long CPlainFile::GetSize() const
{
    if (fd_ < 0) return 0;
    struct stat info;
    if (::fstat(fd_, &info) != 0) return 0;
    return static_cast<unsigned long>(static_cast<unsigned long long>(info.st_size) & 0xFFFFFFFFull);
}

bool CPlainFile::Read(void* buffer, unsigned long size)
{
    if (fd_ < 0) return false;
    char* out = static_cast<char*>(buffer);
    unsigned long done = 0;
    while (done < size) {
        // pread at offset done always reads from the file's start, whatever was read before, and
        // moves no shared position. EINTR retries the call, and reaching the end before size bytes
        // returns false.
        const ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<unsigned long>(got);
    }
    return true;
}

// [SECTION] text-mode writing

namespace {

ssize_t WriteExpandingLineFeeds(void* cookie, const char* data, size_t size)
{
    std::FILE* file = static_cast<std::FILE*>(cookie);
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') continue;
        // The run before each line feed is written, then CR LF takes the feed's place: "a\nb"
        // writes a, CR LF, b, four bytes in all.
        if (std::fwrite(data + start, 1, i - start, file) != i - start) return -1;
        if (std::fwrite("\r\n", 1, 2, file) != 2) return -1;
        start = i + 1;
    }
    if (std::fwrite(data + start, 1, size - start, file) != size - start) return -1;
    // Reports the caller's count rather than the bytes written, since the stream wants to know how
    // much of data was consumed. A short write on any part returns -1 instead.
    return static_cast<ssize_t>(size);
}

// Closing the cookie stream closes the real file, so the caller's fclose returns this result.
int CloseUnderlying(void* cookie) { return std::fclose(static_cast<std::FILE*>(cookie)); }

}  // namespace

std::FILE* OpenTextFileForWriting(const char* name)
{
    if (!name || !*name) return nullptr;
    // The real file is opened in binary mode, so the cookie's writer is the only place where CR is
    // added.
    std::FILE* file = std::fopen(ToNativePath(name).c_str(), "wb");
    if (!file) return nullptr;
    cookie_io_functions_t functions = {};
    functions.write = WriteExpandingLineFeeds;
    functions.close = CloseUnderlying;
    std::FILE* text = ::fopencookie(file, "w", functions);
    // When fopencookie fails, nothing else would own the real file, so it is closed here before
    // null is returned.
    if (!text) std::fclose(file);
    return text;
}

}  // namespace orb::platform
