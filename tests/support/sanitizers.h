// Which sanitizer a test binary is built with, for the few tests that replace what a sanitizer
// takes for itself or that need more room than its shadow memory leaves.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KVT_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVT_ADDRESS_SANITIZED 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define KVT_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KVT_THREAD_SANITIZED 1
#endif
#endif

#if defined(KVT_ADDRESS_SANITIZED) || defined(KVT_THREAD_SANITIZED)
#define KVT_SANITIZED_BUILD 1
#endif
