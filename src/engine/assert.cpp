#include "engine/assert.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define SKY_HAVE_STACK_TRACE 1
#endif

namespace sky {

void AssertionFailed(const char* condition, std::string_view message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %.*s (%s)\n", file, line,
               static_cast<int>(message.size()), message.data(), condition);
#ifdef SKY_HAVE_STACK_TRACE
  // The line above names the check; the caller that broke it is further down the stack.
  __sanitizer_print_stack_trace();
#endif
  std::fflush(stderr);
  std::abort();
}

}  // namespace sky
