// GBK <-> UTF-8/UTF-16 conversion through iconv. Unconvertible input is replaced by '?' one
// character at a time, so a single bad character never loses the rest of the text.
#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace orb::platform {
namespace {

// Bytes of the UTF-8 sequence at `s` (1 for a stray or malformed byte), never more than `left`.
size_t Utf8SequenceLength(const char* s, size_t left)
{
    const auto lead = static_cast<unsigned char>(s[0]);
    const size_t want = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
    size_t n = 1;
    while (n < want && n < left && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return n;
}

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; `unitBytes` is the size of one input code unit, used to step over a bad one. With
    // `utf8` a bad character is stepped over as a whole (lead byte and continuation bytes).
    std::string Run(const char* in, size_t inBytes, size_t unitBytes, bool utf8 = false)
    {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in, inBytes);
        char buffer[1024];
        char* src = const_cast<char*>(in);
        size_t left = inBytes;
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof(buffer);
            size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, dst - buffer);
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (truncated sequence): replace one code unit and go on.
                out.push_back('?');
                size_t skip = utf8 ? Utf8SequenceLength(src, left) : (left < unitBytes ? left : unitBytes);
                src += skip;
                left -= skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    Converter c("UTF-8", "GBK");
    return c.Run(gbk.data(), gbk.size(), 1);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    Converter c("GBK", "UTF-8");
    return c.Run(utf8.data(), utf8.size(), 1, true);
}

std::string Utf16ToGbk(std::u16string_view utf16)
{
    Converter c("GBK", "UTF-16LE");
    return c.Run(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2);
}

}  // namespace orb::platform
