#pragma once
// Two kinds of failure. A fault in what was authored (a level file, a save, a scene's wiring) is
// reported and recovered from: Log::Error, ReportMissingReference. A broken invariant of the
// engine's own is a programming error, and SKY_ASSERT stops the program there, naming the place,
// the condition and what went wrong:
//
//   SKY_ASSERT(!dispatching_, "PhysicsWorld::Step called from a contact callback");
//
// The checks are on in debug builds and in the sanitizer (test) build; an optimised build
// compiles them out (neither the condition nor the message is evaluated), so code after an
// assertion that can carry on still does.

#include <string_view>

#if !defined(NDEBUG) || defined(SKYLIFT_ASSERTS)
#define SKY_ASSERTS_ON 1
#define SKY_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::sky::AssertionFailed(#condition, (message), __FILE__, __LINE__))
#else
#define SKY_ASSERTS_ON 0
#define SKY_ASSERT(condition, message) \
  ((void)sizeof(static_cast<bool>(condition)), (void)sizeof(message))
#endif

namespace sky {

// Writes "file:line: assertion failed: message (condition)" to stderr, with the call stack when
// the build has one to give, and aborts.
[[noreturn]] void AssertionFailed(const char* condition, std::string_view message, const char* file,
                                  int line);

}  // namespace sky
