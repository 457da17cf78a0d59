// CIniFile: the settings file chosen with Ini_SetFile and the shared buffer the Ini_ calls format numbers
// and read strings into.
#pragma once

namespace orb {

class CIniFile {
public:
    static CIniFile& Instance();

    void SetFile(const char* file);
    const char* GetFile() const { return fileName_; }

    void SetString(const char* section, const char* key, const char* value);
    void SetInt(const char* section, const char* key, int value);
    void SetFloat(const char* section, const char* key, float value);

    /// The value into the shared buffer; the default when there is no file or the key is missing.
    const char* GetString(const char* section, const char* key, const char* def);
    int GetInt(const char* section, const char* key, int def);
    float GetFloat(const char* section, const char* key, float def);

private:
    static constexpr int kSize = 256;

    CIniFile() = default;
    bool HasFile() const { return fileName_[0] != '\0'; }
    /// Reads the value with an empty default; false when nothing was copied.
    bool ReadValue(const char* section, const char* key);

    char fileName_[kSize] = {};
    char value_[kSize] = {};
};

}  // namespace orb
