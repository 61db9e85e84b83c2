// Every test program's main: GoogleTest's own, once the test's time limit
// is taken off the command line (support/time_limit.h).
#include <gtest/gtest.h>

#include "support/time_limit.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!testing_support::take_time_limit(argc, argv)) return 2;
  return RUN_ALL_TESTS();
}
