// Plain file reading with POSIX calls, opening files for writing, and the program's folder.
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
    for (size_t i = 0; i < path.size(); i += CharacterBytes(path.data() + i, path.size() - i)) {
        if (path[i] == '\\') path[i] = '/';
    }
    return path;
}

bool EndsWithPathSeparator(const std::string& name)
{
    bool separator = false;
    for (size_t i = 0; i < name.size(); i += CharacterBytes(name.data() + i, name.size() - i)) {
        separator = name[i] == '/' || name[i] == '\\';
    }
    return separator;
}

bool CPlainFile::Open(const char* name)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!name || !*name) return false;
    // Without O_NONBLOCK, opening a FIFO waits for a writer forever. The flag does not change how
    // a regular file reads; anything else (a FIFO, a device, a folder) is refused.
    const int fd = ::open(ToNativePath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

unsigned long long CPlainFile::GetSize() const
{
    if (fd_ < 0) return 0;
    struct stat info;
    if (::fstat(fd_, &info) != 0 || info.st_size < 0) return 0;
    return static_cast<unsigned long long>(info.st_size);
}

bool CPlainFile::Read(void* buffer, unsigned long size)
{
    if (fd_ < 0) return false;
    char* out = static_cast<char*>(buffer);
    unsigned long done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<unsigned long>(got);
    }
    return true;
}

// [SECTION] writing

std::FILE* OpenFileForWriting(const char* name)
{
    if (!name || !*name) return nullptr;
    return std::fopen(ToNativePath(name).c_str(), "wb");
}

bool CreateFolders(const char* name)
{
    if (!name || !*name) return false;
    const std::string path = ToNativePath(name);
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// [SECTION] the program's folder

std::string GetProgramFolder()
{
    // The kernel's link names the program's file even when it was started through a relative path or a
    // symbolic link; a program deleted while running reads "<path> (deleted)", whose folder is still right.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0) return "";
        if (size_t(length) < path.size()) {
            path.resize(size_t(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace orb::platform
