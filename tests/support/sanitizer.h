// Whether the test runs under AddressSanitizer, whose shadow memory needs
// more address space than a test's RLIMIT_AS leaves, so that such runs are
// left to the plain build.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define INS_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef INS_UNDER_ADDRESS_SANITIZER
#define INS_UNDER_ADDRESS_SANITIZER 0
#endif

// Ends a test that limits the address space, as skipped, under the sanitizer.
#define INS_SKIP_ADDRESS_LIMITS_UNDER_SANITIZER()                                           \
  do {                                                                                    \
    if (INS_UNDER_ADDRESS_SANITIZER)                                                      \
      GTEST_SKIP() << "address-space limits cannot be used with AddressSanitizer's shadow " \
                      "memory";                                                           \
  } while (0)
