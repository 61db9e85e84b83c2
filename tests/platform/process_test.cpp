// Opening an address in the browser: the program is started without a shell.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/data_root.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own, on PATH alone, whose "xdg-open" writes its arguments,
// one a line, to "args" beside it and exits with `status`. PATH is put back
// before the folder goes.
class FakeBrowser {
 public:
  explicit FakeBrowser(int status) : dir_("fake_browser") {
    std::ofstream script(dir() / "xdg-open");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
           << (dir() / "args").string() << "'; done\nexit " << status << "\n";
    script.close();
    fs::permissions(dir() / "xdg-open", fs::perms::owner_all);
    path_.emplace("PATH", dir().string());
  }
  std::string args() const {
    std::ifstream in(dir() / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const fs::path& dir() const { return dir_.path(); }

 private:
  testing_support::TempFolder dir_;
  std::optional<testing_support::ScopedEnv> path_;
};

TEST(OpenInBrowser, PassesTheAddressAsOneArgumentWithoutAShell) {
  FakeBrowser browser(0);
  const std::string address = "https://example.test/a b?x=1;touch pwned&y=$(id)";
  EXPECT_EQ(platform::open_in_browser(address), 0);
  EXPECT_EQ(browser.args(), address + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(OpenInBrowser, ReportsTheProgramsStatusAndAMissingProgram) {
  {
    FakeBrowser browser(3);
    EXPECT_EQ(platform::open_in_browser("https://example.test"), 3);
  }
  testing_support::ScopedEnv path("PATH", "/nonexistent-folder");
  EXPECT_EQ(platform::open_in_browser("https://example.test"), -1);
}

}  // namespace
