// Font files through fontconfig: one configuration for the process, made on first use, with aliases
// that map the Windows face names games ask for to installed families.
#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace orb::platform {

namespace {

// Windows face names (in UTF-8) and the installed families that stand in for them, best first. The
// Chinese system faces draw Latin letters half as wide as their size; the monospaced CJK families do too.
constexpr const char kAliases[] =
    u8R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same"><family>宋体</family><prefer><family>Noto Serif CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>新宋体</family><prefer><family>Noto Serif CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>SimSun</family><prefer><family>Noto Serif CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>NSimSun</family><prefer><family>Noto Serif CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>仿宋</family><prefer><family>Noto Serif CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>楷体</family><prefer><family>Noto Serif CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>黑体</family><prefer><family>Noto Sans CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>SimHei</family><prefer><family>Noto Sans CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>微软雅黑</family><prefer><family>Noto Sans CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>Microsoft YaHei</family><prefer><family>Noto Sans CJK SC</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>Arial</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Tahoma</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Verdana</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>Courier New</family><prefer><family>Liberation Mono</family></prefer></alias>
</fontconfig>
)";

// Holds the single fontconfig configuration for the process. The function-local static is built on
// the first Get and destroyed at exit. Get returns null when loading the fonts failed, and
// FindMatch then reports no match.
class CFontConfig {
public:
    static FcConfig* Get()
    {
        static CFontConfig config;
        return config.config_;
    }

private:
    CFontConfig()
    {
        // The standard configuration and the installed fonts load first; the aliases are then
        // parsed into that same configuration, so they add to it. The parse result is not checked,
        // so a configuration without the aliases still serves matches.
        config_ = FcInitLoadConfigAndFonts();
        if (config_) {
            FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
        }
    }
    ~CFontConfig()
    {
        if (config_) FcConfigDestroy(config_);
    }
    FcConfig* config_ = nullptr;
};

// Lets unique_ptr free a pattern with FcPatternDestroy on every return path.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Whether `match` is one of the families `asked` names itself: the requested family and the stand-ins
// bound to it ("same" or "strong" aliases), not a generic default the configuration appends weakly.
bool IsAskedFamily(FcPattern* asked, FcPattern* match)
{
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(asked, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
        FcChar8* family = nullptr;
        // A matched font may carry several family names, so every one is compared, ignoring case.
        for (int j = 0; FcPatternGetString(match, FC_FAMILY, j, &family) == FcResultMatch; ++j) {
            if (FcStrCmpIgnoreCase(value.u.s, family) == 0) return true;
        }
    }
    return false;
}

// The best match of `pattern` (defaults substituted here).
bool FindMatch(FcPattern* pattern, FontFile* out)
{
    FcConfig* config = CFontConfig::Get();
    if (!config || !pattern) return false;
    // Both substitutions must run before FcFontMatch. They edit the caller's pattern in place, and
    // IsAskedFamily later reads the alias families they added to it.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern, &result));
    if (!match) return false;
    FcChar8* file = nullptr;
    // Nothing is written to out unless the match names a file.
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
    out->path = reinterpret_cast<const char*>(file);
    // Set first so that a match without FC_INDEX opens face 0 of the file.
    out->index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &out->index);
    FcChar8* name = nullptr;
    // When the match has no family name, out->family keeps whatever it held.
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch) {
        out->family = reinterpret_cast<const char*>(name);
    }
    out->substitute = !IsAskedFamily(pattern, match.get());
    return true;
}

}  // namespace

// Asks for the family at the bold or regular weight and at the pixel height, given to fontconfig
// as a double.
bool FindFontFile(const std::string& familyUtf8, int pixelHeight, bool bold, FontFile* out)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelHeight);
    return FindMatch(pattern.get(), out);
}

bool FindFallbackFontFile(int, bool bold, FontFile* out)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    // Only a language is asked for, with no family, so the configuration's defaults for Simplified
    // Chinese choose the face.
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    if (bold) FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    return FindMatch(pattern.get(), out);
}

bool FindCoveringFontFile(uint32_t codePoint, bool bold, FontFile* out)
{
    PatternPtr pattern(FcPatternCreate());
    FcCharSet* charset = FcCharSetCreate();
    // If creation fails, PatternPtr frees the pattern and the charset is freed by hand.
    if (!pattern || !charset) {
        if (charset) FcCharSetDestroy(charset);
        return false;
    }
    FcCharSetAddChar(charset, codePoint);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset);
    // The local charset is released right after it is added; the pattern's own reference is what
    // the match reads.
    FcCharSetDestroy(charset);
    if (bold) FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    return FindMatch(pattern.get(), out);
}

}  // namespace orb::platform
