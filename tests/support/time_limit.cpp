#include "support/time_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string_view>
#include <system_error>

namespace testing_support {

namespace {

// Taken while the program starts, before main: as near as the program can
// see to CTest's start of its clock. Without a limit given, taken again as
// each test starts.
const std::chrono::steady_clock::time_point program_started = std::chrono::steady_clock::now();
std::chrono::steady_clock::time_point started = program_started;
double limit = kDefaultTimeLimit;
// Whether the limit runs from each test's start (no limit given).
bool from_each_test = false;

class EachTestFromItsStart : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    if (from_each_test) started = std::chrono::steady_clock::now();
  }
};

// The listener that restarts the clock as each test starts, appended once.
void listen_for_test_starts() {
  static const bool appended = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EachTestFromItsStart);
    return true;
  }();
  (void)appended;
}

// What a test still does after a wait gave up: report the failure with the
// program's output, kill and reap the programs it started (up to 10 s each
// for the program, its X server and its network's holder), write the
// screenshots it kept, and, in the sanitized build, LeakSanitizer's check
// at the exit, which scans the whole heap of a program that loaded an
// OpenGL driver. That work slows with the machine's load as the waits do,
// so the margin grows with the limit: a tenth of it, and never less than
// 30 s, the cleanup's own waits.
double margin() {
  return std::max(30.0, limit / 10.0);
}

}  // namespace

double time_limit() {
  return limit;
}

double seconds_left() {
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  return std::max(0.0, limit - margin() - spent.count());
}

std::string until_time_limit(const std::string& command) {
  // At least a second: "timeout 0" would never end the command.
  const long seconds = std::max(1L, std::lround(std::ceil(seconds_left())));
  return "timeout " + std::to_string(seconds) + " " + command;
}

bool take_time_limit(int& argc, char** argv) {
  constexpr std::string_view flag = "--time-limit=";
  const auto is_flag = [&](const char* arg) { return std::string_view(arg).starts_with(flag); };
  char** const end = argv + argc;
  char** const found = std::find_if(argv + 1, end, is_flag);
  if (found == end) {
    limit = kDefaultTimeLimit;
    from_each_test = true;
    started = std::chrono::steady_clock::now();
    listen_for_test_starts();
    return true;
  }
  const std::string_view value = std::string_view(*found).substr(flag.size());
  double seconds = 0.0;
  const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  argc = static_cast<int>(std::remove_if(argv + 1, end, is_flag) - argv);
  argv[argc] = nullptr;
  if (error != std::errc() || rest != value.data() + value.size() || !(seconds > 0.0) ||
      !std::isfinite(seconds)) {
    std::cerr << "--time-limit wants a positive number of seconds, not \"" << value << "\"\n";
    return false;
  }
  limit = seconds;
  from_each_test = false;
  started = program_started;
  return true;
}

ScopedTimeLimit::ScopedTimeLimit(double seconds)
    : limit_(limit), from_each_test_(from_each_test), started_(started) {
  limit = seconds;
  from_each_test = false;
  started = program_started;
}

ScopedTimeLimit::~ScopedTimeLimit() {
  limit = limit_;
  from_each_test = from_each_test_;
  started = started_;
}

}  // namespace testing_support
