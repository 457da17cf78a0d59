// Profile (INI) files: the private-profile-string reader and writer the INI settings rely on.
// Sections and keys match without regard to ASCII case (GBK double-byte characters compare exactly);
// names and values are trimmed of blanks, and a value wrapped in matching quotes loses them.
// Each call reads the file afresh; a write rewrites it through a temporary file.
#pragma once

#include <cstddef>
#include <string>

namespace orb::platform {

/// Where a profile file name points on this system: '\' becomes '/'; a name without a folder lies in the
/// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) under "orbanix/" (the place settings
/// live, as the system folder does for such names elsewhere); any other name is used as given.
/// Empty when `file` is null or empty, or when no configuration folder can be found for a bare name.
std::string ResolveProfilePath(const char* file);

/// Copies the value of `key` in `section` into `out` (at most size - 1 characters, always terminated)
/// and returns the number of characters copied. A missing file, section or key gives `def` (null means
/// "", trailing blanks dropped). A null `key` lists the section's key names instead, a null `section`
/// the section names: each name ends in '\0' and the list in a second '\0'; a list that does not fit is
/// cut and ends in two '\0', the result then being size - 2.
std::size_t ReadProfileString(const char* section, const char* key, const char* def, char* out, std::size_t size,
                              const char* file);

/// Sets `key` in `section` to `value`, creating the file, the section (at the end) or the key (after the
/// section's last entry) as needed. A null `value` removes the key, a null `key` the whole section.
/// Fails (false, file unchanged) without a section, when the file cannot be written, or when a name or
/// value would break the line structure (line breaks, ']' in a section name, '=' in a key).
bool WriteProfileString(const char* section, const char* key, const char* value, const char* file);

}  // namespace orb::platform
