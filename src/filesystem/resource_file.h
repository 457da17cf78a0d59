// A whole file read through the resource file system (folders and packs, as Resource_Load reads
// it), owned by the holder: freed when it goes out of scope, unless its bytes are handed on with
// Release to an object that frees them later with Free.
#pragma once

#include <orbanix/resource.h>

#include <cstddef>

namespace orb {

class CResourceFile {
public:
    explicit CResourceFile(const char* name) : data_(Resource_Load(name, &size_)) {}
    ~CResourceFile() { Resource_Free(data_); }
    CResourceFile(const CResourceFile&) = delete;
    CResourceFile& operator=(const CResourceFile&) = delete;

    /// Null when the file could not be read.
    const void* Data() const { return data_; }
    size_t Size() const { return size_; }

    /// Gives up the bytes (null once given up or never read); the new owner frees them with Free.
    void* Release()
    {
        void* data = data_;
        data_ = nullptr;
        return data;
    }
    /// Frees bytes handed on by Release.
    static void Free(void* data) { Resource_Free(data); }

private:
    unsigned long size_ = 0;
    void* data_ = nullptr;
};

}  // namespace orb
