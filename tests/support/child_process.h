// A program started by a test and watched from outside: its exit code and
// what it wrote, with a deadline on every wait.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/data_root.h"

namespace testing_support {

// The child inherits the test's environment with the given variables set;
// its standard output and error go to a file each, in a temporary folder
// that goes with the object. A child still running when the object goes is
// killed and reaped (before its files go).
class ChildProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  ChildProcess(const std::vector<std::string>& argv, const Environment& environment);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code (128 + the signal for a killed child) once it ended within
  // the seconds; nothing while it still runs.
  std::optional<int> wait(double seconds);
  bool running();
  // Asks the child to end (SIGTERM) and kills it when it has not ended
  // within the seconds; the exit code.
  std::optional<int> stop(double seconds);
  std::string out() const;
  std::string err() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  TempFolder files_;
  std::string out_path_;
  std::string err_path_;
};

// The commands among the names that the shell finds nowhere on the PATH,
// joined by ", " (empty when every one is there), so that a test that needs
// outside tools names the one that is missing.
std::string missing_commands(const std::vector<std::string>& names);

}  // namespace testing_support
