#include "support/message_box_recorder.h"

#include <orbanix/log.h>

#include <fstream>
#include <sstream>

namespace orb::test {
namespace {

std::vector<std::pair<std::string, std::string>>& Recorded()
{
    static std::vector<std::pair<std::string, std::string>> boxes;
    return boxes;
}

void Record(const char* text, const char* caption)
{
    Recorded().emplace_back(text ? text : "", caption ? caption : "");
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder()
{
    Recorded().clear();
    System_SetMessageBoxHandler(Record);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    System_SetMessageBoxHandler(nullptr);
}

const std::vector<std::pair<std::string, std::string>>& MessageBoxRecorder::Boxes() const
{
    return Recorded();
}

void MessageBoxRecorder::Clear()
{
    Recorded().clear();
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace orb::test

// Leak checker: the display library's D-Bus connection stays allocated until the process ends.
// Lives here because every test executable links this file.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
