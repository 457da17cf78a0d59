// Test helper: changes the working folder for a scope (bare resource names are looked up there after
// the packs) and goes back to the previous one at its end.
#pragma once

#include <unistd.h>

#include <string>

namespace orb::test {

class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder)
    {
        if (!::getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
        changed_ = ::chdir(folder.c_str()) == 0;
    }
    ~WorkingFolder()
    {
        if (previous_[0]) (void)!::chdir(previous_);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    bool Changed() const { return changed_; }

private:
    char previous_[4096];
    bool changed_ = false;
};

}  // namespace orb::test
