// Ini_ exports over one CIniFile: file choice, number formatting and the shared result buffer.
// The profile file layer does the reading and writing.
#include "core/ini.h"

#include <orbanix/ini.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/export_guard.h"
#include "platform/profile_file.h"

namespace orb {

namespace {

// Copies at most kSize - 1 characters and terminates.
template <std::size_t N>
void CopyCut(char (&dest)[N], const char* text)
{
    // strncpy stops at N - 1 characters and does not terminate a text that fills them, so the last
    // byte is set by hand; a null text gives an empty string.
    std::strncpy(dest, text ? text : "", N - 1);
    dest[N - 1] = '\0';
}

// atoi with its overflow defined: values beyond the int range give INT_MAX or INT_MIN.
int TextToInt(const char* text)
{
    // strtoll skips leading spaces, stops at the first non-digit and gives 0 when no digits start
    // the text, so "12abc" reads as 12 and "abc" as 0; "3000000000" is above INT_MAX and gives
    // INT_MAX.
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

CIniFile& CIniFile::Instance()
{
    // Built on the first call; the file name starts empty, so every call before Ini_SetFile falls
    // back to its default or writes nothing.
    static CIniFile ini;
    return ini;
}

void CIniFile::SetFile(const char* file)
{
    // A null name keeps the current file; only a different name is copied, cut to 255 characters.
    if (!file || std::strcmp(file, fileName_) == 0) return;
    CopyCut(fileName_, file);
}

void CIniFile::SetString(const char* section, const char* key, const char* value)
{
    if (!HasFile()) return;
    platform::WriteProfileString(section, key, value, fileName_);
}

void CIniFile::SetInt(const char* section, const char* key, int value)
{
    if (!HasFile()) return;
    // Formats into the shared buffer, so a pointer returned earlier by GetString now reads this
    // number.
    std::snprintf(value_, kSize, "%d", value);
    platform::WriteProfileString(section, key, value_, fileName_);
}

void CIniFile::SetFloat(const char* section, const char* key, float value)
{
    if (!HasFile()) return;
    // "%f" always writes six decimals: 1.5f is stored as "1.500000".
    std::snprintf(value_, kSize, "%f", value);
    platform::WriteProfileString(section, key, value_, fileName_);
}

bool CIniFile::ReadValue(const char* section, const char* key)
{
    // Emptied first so the buffer holds no stale value when there is no file.
    value_[0] = '\0';
    if (!HasFile()) return false;
    // Only a value of at least one character counts: a key written as "key=" is treated as missing
    // and the caller's default is used.
    return platform::ReadProfileString(section, key, "", value_, kSize, fileName_) > 0;
}

const char* CIniFile::GetString(const char* section, const char* key, const char* def)
{
    if (!HasFile()) {
        // Without a file the default itself is returned through the buffer, cut to 255 characters.
        CopyCut(value_, def);
        return value_;
    }
    platform::ReadProfileString(section, key, def, value_, kSize, fileName_);
    return value_;
}

int CIniFile::GetInt(const char* section, const char* key, int def)
{
    // Once text was read, a value with no digits gives 0, not the default.
    return ReadValue(section, key) ? TextToInt(value_) : def;
}

float CIniFile::GetFloat(const char* section, const char* key, float def)
{
    return ReadValue(section, key) ? static_cast<float>(std::atof(value_)) : def;
}

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

void Ini_SetFile(const char* file)
{
    GuardExport("Ini_SetFile", [&] { CIniFile::Instance().SetFile(file); });
}
void Ini_SetInt(const char* section, const char* key, int value)
{
    GuardExport("Ini_SetInt", [&] { CIniFile::Instance().SetInt(section, key, value); });
}
int Ini_GetInt(const char* section, const char* key, int def)
{
    // The explicit return type makes a thrown failure return 0.
    return GuardExport("Ini_GetInt", [&]() -> int { return CIniFile::Instance().GetInt(section, key, def); });
}

void Ini_SetFloat(const char* section, const char* key, float value)
{
    GuardExport("Ini_SetFloat", [&] { CIniFile::Instance().SetFloat(section, key, value); });
}

float Ini_GetFloat(const char* section, const char* key, float def)
{
    return GuardExport("Ini_GetFloat", [&]() -> float { return CIniFile::Instance().GetFloat(section, key, def); });
}

void Ini_SetString(const char* section, const char* key, const char* value)
{
    GuardExport("Ini_SetString", [&] { CIniFile::Instance().SetString(section, key, value); });
}

const char* Ini_GetString(const char* section, const char* key, const char* def)
{
    // The pointer is the shared buffer: it changes with the next Get or numeric Set, and is null
    // when the call threw.
    return GuardExport("Ini_GetString",
                       [&]() -> const char* { return CIniFile::Instance().GetString(section, key, def); });
}

}  // namespace orb
