// Font files: which file holds the face a game names. The glyph rasteriser opens what this finds.
// Backed by fontconfig on the desktop (Windows face names resolve through aliases to installed
// families) and by the fonts shipped with the page on the web (src/platform/web/).
#pragma once

#include <cstdint>
#include <string>

namespace orb::platform {

struct FontFile {
    std::string path;
    int index = 0;            ///< face index inside a collection file
    std::string family;       ///< the family found (UTF-8)
    bool substitute = false;  ///< neither the family asked for nor one of its stand-ins, but a default
};

/// The best file for the family `familyUtf8` at `pixelHeight`, bold or regular; false when no font
/// at all is found.
bool FindFontFile(const std::string& familyUtf8, int pixelHeight, bool bold, FontFile* out);

/// A face holding Chinese characters, for the characters the chosen face lacks.
bool FindFallbackFontFile(int pixelHeight, bool bold, FontFile* out);

/// Any face whose character set holds `codePoint` (emoji, Hangul, other scripts), for characters
/// neither the chosen face nor the Chinese fallback has; false when none is known.
bool FindCoveringFontFile(uint32_t codePoint, bool bold, FontFile* out);

}  // namespace orb::platform
