// The sanitizers this build runs under, told the same way by GCC (__SANITIZE_*__) and by clang
// (__has_feature): TABULYX_ADDRESS_SANITIZER (which also checks for leaks at exit) and
// TABULYX_THREAD_SANITIZER are defined when they apply.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TABULYX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABULYX_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TABULYX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TABULYX_THREAD_SANITIZER 1
#endif
#endif
