// Runs a scope with texts crossing the API in UTF-8 (the ORB_UTF8 state), back to GBK after it, for
// tests that run without an engine or must not leave the mode behind for the next test.
#pragma once

#include "platform/text_encoding.h"

namespace orb::test {

class Utf8Mode {
public:
    Utf8Mode() { platform::SetApiEncoding(platform::TextEncoding::Utf8); }
    ~Utf8Mode() { platform::SetApiEncoding(platform::TextEncoding::Gbk); }
    Utf8Mode(const Utf8Mode&) = delete;
    Utf8Mode& operator=(const Utf8Mode&) = delete;
};

}  // namespace orb::test
