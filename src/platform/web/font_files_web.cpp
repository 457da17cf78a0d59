// Font files of the web build: the browser has no font configuration, so the fonts the page ships
// (in kFontFolder, placed there by the page's data package) are named here. The Windows face names
// games ask for resolve to the same families as on the desktop; anything else gets the default face,
// marked as a substitute.
#include "platform/font_files.h"

#include <strings.h>

namespace orb::platform {

namespace {

constexpr const char kFontFolder[] = "/fonts/";

struct ShippedFace {
    const char* file;
    int index;
    const char* family;
};

constexpr ShippedFace kChineseMono{"wqy-zenhei.ttc", 1, "WenQuanYi Zen Hei Mono"};
constexpr ShippedFace kChinese{"wqy-zenhei.ttc", 0, "WenQuanYi Zen Hei"};
constexpr ShippedFace kSans{"LiberationSans-Regular.ttf", 0, "Liberation Sans"};
constexpr ShippedFace kSansBold{"LiberationSans-Bold.ttf", 0, "Liberation Sans"};
constexpr ShippedFace kSerif{"LiberationSerif-Regular.ttf", 0, "Liberation Serif"};
constexpr ShippedFace kSerifBold{"LiberationSerif-Bold.ttf", 0, "Liberation Serif"};
constexpr ShippedFace kMono{"LiberationMono-Regular.ttf", 0, "Liberation Mono"};
constexpr ShippedFace kMonoBold{"LiberationMono-Bold.ttf", 0, "Liberation Mono"};
constexpr ShippedFace kDefault{"DejaVuSans.ttf", 0, "DejaVu Sans"};

// Face names (UTF-8 literals, compared without case) and the shipped faces standing in for them.
struct FaceAlias {
    const char* name;
    const ShippedFace* regular;
    const ShippedFace* bold;
};

constexpr FaceAlias kAliases[] = {
    {u8"宋体", &kChineseMono, &kChineseMono},
    {u8"新宋体", &kChineseMono, &kChineseMono},
    {"SimSun", &kChineseMono, &kChineseMono},
    {"NSimSun", &kChineseMono, &kChineseMono},
    {u8"仿宋", &kChineseMono, &kChineseMono},
    {u8"楷体", &kChineseMono, &kChineseMono},
    {u8"黑体", &kChineseMono, &kChineseMono},
    {"SimHei", &kChineseMono, &kChineseMono},
    {u8"微软雅黑", &kChineseMono, &kChineseMono},
    {"Microsoft YaHei", &kChineseMono, &kChineseMono},
    {"WenQuanYi Zen Hei Mono", &kChineseMono, &kChineseMono},
    {"WenQuanYi Zen Hei", &kChinese, &kChinese},
    {"Arial", &kSans, &kSansBold},
    {"Tahoma", &kSans, &kSansBold},
    {"Verdana", &kSans, &kSansBold},
    {"Liberation Sans", &kSans, &kSansBold},
    {"Times New Roman", &kSerif, &kSerifBold},
    {"Liberation Serif", &kSerif, &kSerifBold},
    {"Courier New", &kMono, &kMonoBold},
    {"Liberation Mono", &kMono, &kMonoBold},
    {"DejaVu Sans", &kDefault, &kDefault},
};

void Fill(const ShippedFace& face, bool substitute, FontFile* out)
{
    out->path = std::string(kFontFolder) + face.file;
    out->index = face.index;
    out->family = face.family;
    out->substitute = substitute;
}

}  // namespace

bool FindFontFile(const std::string& familyUtf8, int, bool bold, FontFile* out)
{
    for (const FaceAlias& alias : kAliases) {
        if (strcasecmp(alias.name, familyUtf8.c_str()) == 0) {
            Fill(bold ? *alias.bold : *alias.regular, false, out);
            return true;
        }
    }
    Fill(kDefault, true, out);
    return true;
}

bool FindFallbackFontFile(int, bool, FontFile* out)
{
    Fill(kChinese, false, out);
    return true;
}

// The page ships no font index: the widest shipped face is offered, and the rasteriser keeps it only
// when it has the character.
bool FindCoveringFontFile(uint32_t, bool, FontFile* out)
{
    Fill(kDefault, true, out);
    return true;
}

}  // namespace orb::platform
