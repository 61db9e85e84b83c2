// Shared set-up of the network tests: the client's time-out, and a count of
// open descriptors to show that no socket is left behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "net/tcpip.h"
#include "support/time_limit.h"

class NetTest : public ::testing::Test {
 protected:
  // An exchange with the loopback server may take until the test's limit;
  // the tests of the time-out itself set a short one.
  void SetUp() override { TCPIPBase::timeout(testing_support::seconds_left()); }
  void TearDown() override { TCPIPBase::timeout(saved_timeout_); }

  static int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      ++n;
    return n;
  }

 private:
  double saved_timeout_ = TCPIPBase::timeout();
};
