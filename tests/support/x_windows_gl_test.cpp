#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "support/data_root.h"
#include "support/gl/x_windows.h"
#include "support/time_limit.h"

namespace {

TEST(GameWindowLock, AWaitForALockHeldElsewhereEndsAtTheTimeLimitNamingTheLock) {
  const std::string pid = std::to_string(getpid());
  // A display name of the test's own: the lock it names is the test's alone.
  const testing_support::ScopedEnv display("DISPLAY", ":lock-test-" + pid);
  const std::string file = "/tmp/talvorin32-program-tests-lock-test-" + pid + ".lock";
  // Another open file of the lock, as another program's: a lock of the
  // test's is held against it.
  const int other = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  ASSERT_GE(other, 0);
  {
    const testing_support::GameWindowLock lock;
    EXPECT_EQ(lock.error(), "");
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock is not held";
  }
  // Held elsewhere: the wait ends at the test's limit (here at once) and
  // names the lock.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  {
    const testing_support::ScopedTimeLimit no_time_left(20.0);
    ASSERT_EQ(testing_support::seconds_left(), 0.0);
    const testing_support::GameWindowLock lock;
    EXPECT_EQ(lock.error(),
              "another test held the game window's lock " + file + " until this test's time limit");
  }
  // Let go, it is taken again.
  ::close(other);
  const testing_support::GameWindowLock lock;
  EXPECT_EQ(lock.error(), "");
  ::unlink(file.c_str());
}

}  // namespace
