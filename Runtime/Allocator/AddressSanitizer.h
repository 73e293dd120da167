// QUARN_ADDRESS_SANITIZER is 1 when this translation unit is built with AddressSanitizer, under
// either compiler: gcc defines __SANITIZE_ADDRESS__, clang answers __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(QUARN_ADDRESS_SANITIZER)
#define QUARN_ADDRESS_SANITIZER 0
#endif
