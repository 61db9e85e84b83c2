#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/gl/x_windows.h"
#include "support/time_limit.h"

namespace {

// DISPLAY set to a name of the test's own for the object's life, so that
// the game window's lock it names is the test's alone.
class OwnDisplayName {
 public:
  explicit OwnDisplayName(const std::string& name) {
    if (const char* was = std::getenv("DISPLAY")) was_ = was;
    setenv("DISPLAY", name.c_str(), 1);
  }
  ~OwnDisplayName() {
    if (was_)
      setenv("DISPLAY", was_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  OwnDisplayName(const OwnDisplayName&) = delete;
  OwnDisplayName& operator=(const OwnDisplayName&) = delete;

 private:
  std::optional<std::string> was_;
};

TEST(GameWindowLock, AWaitForALockHeldElsewhereEndsAtTheTimeLimitNamingTheLock) {
  const std::string pid = std::to_string(getpid());
  const OwnDisplayName display(":lock-test-" + pid);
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
