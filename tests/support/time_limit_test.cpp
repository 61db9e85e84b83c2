#include "support/time_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

using testing_support::kDefaultTimeLimit;
using testing_support::seconds_left;
using testing_support::take_time_limit;
using testing_support::time_limit;

// take_time_limit on "program", "--gtest_brief=1", the argument when there
// is one, and "last": whether it took it, and the arguments it left.
bool take(const char* argument, std::vector<std::string>& left) {
  std::vector<std::string> strings{"program", "--gtest_brief=1"};
  if (argument) strings.push_back(argument);
  strings.push_back("last");
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(strings.size());
  const bool taken = take_time_limit(argc, argv.data());
  left.clear();
  for (int i = 0; i < argc; ++i) left.push_back(argv[static_cast<std::size_t>(i)]);
  EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << "the arguments end unmarked";
  return taken;
}

// Puts the program's own limit back after a test that set others.
class TimeLimit : public testing::Test {
 private:
  testing_support::ScopedTimeLimit restore_{time_limit()};
};

TEST_F(TimeLimit, TakesAPositiveNumberOfSecondsOffTheArgumentsAndRefusesAnythingElse) {
  // Each flag after a limit of 1000 s: whether the program goes on (main
  // ends with 2 when not), the limit then and what seconds_left() gives:
  // the limit less a margin of a tenth of it, at least 30 s, less what the
  // program has run (or, without a flag, what the test has run).
  struct Case {
    const char* flag;
    bool taken;
    double limit, left;
    bool from_now;
  };
  const Case cases[] = {
      {"--time-limit=2500", true, 2500.0, 2250.0, false},
      {"--time-limit=100", true, 100.0, 70.0, false},
      {"--time-limit=12.5", true, 12.5, 0.0, false},
      {nullptr, true, kDefaultTimeLimit, kDefaultTimeLimit * 0.9, true},
      {"--time-limit=abc", false, 1000.0, 900.0, false},
      {"--time-limit=0", false, 1000.0, 900.0, false},
      {"--time-limit=-5", false, 1000.0, 900.0, false},
      {"--time-limit=inf", false, 1000.0, 900.0, false},
      {"--time-limit=nan", false, 1000.0, 900.0, false},
      {"--time-limit=", false, 1000.0, 900.0, false},
      {"--time-limit=30s", false, 1000.0, 900.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag ? c.flag : "no flag");
    std::vector<std::string> left;
    ASSERT_TRUE(take("--time-limit=1000", left));
    const double spent = 900.0 - seconds_left();
    testing_support::OutputCapture cap;
    EXPECT_EQ(take(c.flag, left), c.taken);
    EXPECT_EQ(left, (std::vector<std::string>{"program", "--gtest_brief=1", "last"}));
    EXPECT_EQ(time_limit(), c.limit);
    // Within a few seconds: the program may be kept from the processor
    // between the two readings.
    EXPECT_NEAR(seconds_left(), std::max(0.0, c.left - (c.from_now ? 0.0 : spent)), 5.0);
    const std::string value = c.flag ? std::string(c.flag).substr(13) : "";
    EXPECT_EQ(
        cap.err(),
        c.taken ? "" : "--time-limit wants a positive number of seconds, not \"" + value + "\"\n");
  }
}

TEST_F(TimeLimit, ACommandRunsUnderTimeoutForTheSecondsLeftAndAtLeastOne) {
  std::vector<std::string> left;
  ASSERT_TRUE(take("--time-limit=1000", left));
  const std::string command = testing_support::until_time_limit("xdotool key a");
  ASSERT_EQ(command.rfind("timeout ", 0), 0u) << command;
  const long seconds = std::stol(command.substr(8));
  EXPECT_LE(seconds, 900);
  EXPECT_NEAR(double(seconds), seconds_left(), 5.0);
  EXPECT_EQ(command.substr(command.find(' ', 8)), " xdotool key a");
  // A limit within the margin leaves nothing: "timeout 0" would never end.
  ASSERT_TRUE(take("--time-limit=20", left));
  EXPECT_EQ(seconds_left(), 0.0);
  EXPECT_EQ(testing_support::until_time_limit("true"), "timeout 1 true");
}

}  // namespace
