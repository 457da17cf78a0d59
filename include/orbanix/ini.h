/// @file
/// INI settings: one process-wide settings file read and written by section and key.
/// Sections and keys match without regard to ASCII case. Nothing is reported: a missing file or key gives
/// the default, a failed write is ignored. Numbers are stored as text ("%d", "%f").
/// A file name without a folder lives in the user's configuration folder ($XDG_CONFIG_HOME or ~/.config,
/// subfolder orbanix/); a name with a folder ("./game.ini", "cfg\\game.ini") is used as given, with '\'
/// read as '/'.
#ifndef ORBANIX_INI_H
#define ORBANIX_INI_H

#include <orbanix/export.h>

namespace orb {

/// Chooses the settings file (at most 255 characters are kept). Null, or the name already chosen, changes
/// nothing; "" leaves no file chosen.
ORB_API void Ini_SetFile(const char* file);

/// Writes `value` as "%d". Nothing without a chosen file.
ORB_API void Ini_SetInt(const char* section, const char* key, int value);
/// Reads an integer: the leading digits of the value (atoi, limited to the int range); `def` when
/// there is no file, no such key or an empty value.
ORB_API int Ini_GetInt(const char* section, const char* key, int def);

/// Writes `value` as "%f" (six decimals). Nothing without a chosen file.
ORB_API void Ini_SetFloat(const char* section, const char* key, float value);
/// Reads a float (atof of the value); `def` when there is no file, no such key or an empty value.
ORB_API float Ini_GetFloat(const char* section, const char* key, float def);

/// Writes the string; a null `value` removes the key and a null `key` the whole section (for every
/// setter). Nothing without a chosen file.
ORB_API void Ini_SetString(const char* section, const char* key, const char* value);
/// Reads a string of at most 255 characters; the default (also cut to 255) when the key is missing or no
/// file is chosen. The result is a shared buffer, valid until the next Ini_ call.
ORB_API const char* Ini_GetString(const char* section, const char* key, const char* def);

}  // namespace orb

/// @file
/// State: one file name and one shared result buffer for the process, not synchronised (engine thread);
/// copy a string result before the next Ini_ call. Sketch:
/// @code
///     orb::Ini_SetFile("mygame.ini");
///     int volume = orb::Ini_GetInt("sound", "volume", 80);
///     orb::Ini_SetInt("sound", "volume", volume);
/// @endcode

#endif
