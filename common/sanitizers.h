#pragma once

// TESYRA_ASAN is 1 in a build with AddressSanitizer: GCC defines
// __SANITIZE_ADDRESS__, clang 14 only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TESYRA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESYRA_ASAN 1
#endif
#endif
#ifndef TESYRA_ASAN
#define TESYRA_ASAN 0
#endif
