// The environment of a program that an end-to-end test starts, so that its
// leaks are seen. The swap counter is preloaded (after the sanitizers'
// runtime in a sanitized build): it keeps the OpenGL driver loaded until
// the report, so the driver's own allocations are named by its module and
// suppressed in tests/lsan.supp with the other leaks the program cannot
// free (the test programs themselves link the counter's hooks in). Header-only:
// the test programs that start programs define SANITIZER_RUNTIME (empty
// without sanitizers), SWAP_COUNTER and LSAN_SUPPRESSIONS.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline std::vector<std::pair<std::string, std::string>> leak_checked_environment() {
  const std::string runtime = SANITIZER_RUNTIME;
  return {
      // Without the guess at dynamic thread-local blocks that crashes the
      // last scan now and then (tests/CMakeLists.txt).
      {"ASAN_OPTIONS", "detect_leaks=1:intercept_tls_get_addr=0"},
      {"LSAN_OPTIONS", std::string("suppressions=") + LSAN_SUPPRESSIONS + ":print_suppressions=0"},
      {"LD_PRELOAD", (runtime.empty() ? "" : runtime + " ") + SWAP_COUNTER},
  };
}

// The same as one line of shell assignments, for a command run through the
// shell.
inline std::string leak_checked_assignments() {
  std::string line;
  for (const auto& [name, value] : leak_checked_environment()) line += name + "='" + value + "' ";
  return line;
}

}  // namespace testing_support
