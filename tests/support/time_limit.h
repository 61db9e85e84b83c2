// The test's own time limit, and how much of it a wait may still take.
//
// CTest gives each test a limit (TIMEOUT, by label, in tests/CMakeLists.txt)
// and passes it to the test program as --time-limit=<seconds>; the
// program's main (test_main.cpp) takes it off the command line. Every wait
// for something that should come (a window, a line of output, an answer, a
// program's or a server's start or exit) waits until the limit, and returns
// as soon as what it waits for comes: a quiet machine loses no time, and a
// loaded one gets all the time the limit gives. Deliberately short waits (a
// poll's step, a key's resend interval, a check that something does not
// happen) keep their own seconds.
#pragma once

#include <chrono>
#include <string>

namespace testing_support {

// The limit without --time-limit (a test program run by hand, or by
// `make tsan`, which runs the programs directly): the longest limit CTest
// gives a test.
inline constexpr double kDefaultTimeLimit = 1800.0;

// The limit in force, in seconds: the one given, or kDefaultTimeLimit.
double time_limit();

// Seconds from now until the test's limit less the margin it keeps to
// report a failure and clean up; 0 once that point has passed. A limit
// given runs from the program's start, as CTest's clock does (CTest runs
// one test a program); the default runs from each test's start, as such a
// program may run many tests.
double seconds_left();

// The shell command run under coreutils' timeout, which ends it (and what
// it started) when seconds_left() runs out: for the tools a test runs
// through the shell.
std::string until_time_limit(const std::string& command);

// Takes --time-limit=<seconds> out of the arguments, after GoogleTest's
// own were read, and sets the limit from it: from the program's start with
// the flag, kDefaultTimeLimit from each test's start without it. False,
// with a message and the limit as it was, when its value is no positive
// finite number (the program then ends with 2).
bool take_time_limit(int& argc, char** argv);

// Sets the limit, from the program's start, for the object's life (a test
// of what a wait does at the limit), then puts back the limit and clock in
// force before.
class ScopedTimeLimit {
 public:
  explicit ScopedTimeLimit(double seconds);
  ~ScopedTimeLimit();
  ScopedTimeLimit(const ScopedTimeLimit&) = delete;
  ScopedTimeLimit& operator=(const ScopedTimeLimit&) = delete;

 private:
  double limit_;
  bool from_each_test_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace testing_support
