// The GBK table, built once from glibc iconv's GBK converter (about 22 000 pairs), and UTF-16 to GBK.
// After the build every GBK decode and encode is an array look-up.
#include "platform/text_encoding.h"

#include <iconv.h>

#include <vector>

namespace orb::platform {
namespace {

constexpr unsigned kFirstLead = 0x81, kLeads = 0xFE - 0x81 + 1;

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (IsOpen()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in` in one go; false (output unchanged) when any of it is not convertible.
    bool Whole(const char* in, size_t inBytes, char* out, size_t* outBytes)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t room = *outBytes;
        if (iconv(cd_, &src, &inBytes, &dst, &room) == static_cast<size_t>(-1) || inBytes != 0) return false;
        *outBytes = size_t(dst - out);
        return true;
    }

private:
    iconv_t cd_;
};

// Decoded pairs, indexed (lead - 0x81) * 256 + trail, and the reverse for the basic plane. A code
// point two pairs decode to is kept by the first only; the second counts as undefined, so that decoding
// and encoding stay each other's inverse.
struct GbkTable {
    std::vector<uint16_t> decode = std::vector<uint16_t>(kLeads * 256, 0);
    std::vector<uint16_t> encode = std::vector<uint16_t>(0x10000, 0);

    GbkTable()
    {
        Converter toUcs("UCS-2LE", "GBK");
        if (!toUcs.IsOpen()) return;
        for (unsigned lead = kFirstLead; lead < kFirstLead + kLeads; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                unsigned char out[4];
                size_t outBytes = sizeof(out);
                if (!toUcs.Whole(in, 2, reinterpret_cast<char*>(out), &outBytes) || outBytes != 2) continue;
                const uint16_t cp = uint16_t(out[0] | out[1] << 8);
                if (cp < 0x80 || encode[cp] != 0) continue;
                decode[(lead - kFirstLead) * 256 + trail] = cp;
                encode[cp] = uint16_t(lead | trail << 8);
            }
        }
    }
};

const GbkTable& Table()
{
    static const GbkTable table;
    return table;
}

}  // namespace

uint32_t GbkPairToCodePoint(unsigned char lead, unsigned char trail)
{
    if (!IsGbkLeadByte(lead)) return 0;
    return Table().decode[(lead - kFirstLead) * 256u + trail];
}

uint16_t CodePointToGbkPair(uint32_t cp)
{
    return cp < 0x10000 ? Table().encode[cp] : 0;
}

std::string Utf16ToGbk(std::u16string_view utf16)
{
    std::string utf8;
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = '?';
        }
        AppendUtf8(utf8, cp);
    }
    return Utf8ToGbk(utf8);
}

}  // namespace orb::platform
