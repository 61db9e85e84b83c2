/*
 * Starts a program with fork and execv, sends its output and error to files in a temporary folder,
 * and follows its end by polling waitpid. wait stores the exit code once the child is reaped, so
 * running, stop and the destructor can call it again without waiting on a pid that is gone. stop
 * sends SIGTERM, and SIGKILL after the given seconds. The destructor kills a child that still runs
 * before the folder's files are removed. missing_commands asks the shell about each tool name, one
 * at a time.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& environment)
    : files_("child"),
      out_path_((files_.path() / "out").string()),
      err_path_((files_.path() / "err").string()) {
  std::vector<char*> args;
  // Copied because execv takes char* rather than const char*; the copies live until the exec.
  std::vector<std::string> copies(argv);
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Set in the child only, so the test's own environment is left as it was.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Exit code 126 means the output files could not be set up, and 127 means an exec that
    // returned, so a test can tell the two apart.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(pid_, SIGKILL);
    wait(10.0);
  }
}

std::optional<int> ChildProcess::wait(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!exit_code_) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A child ended by SIGKILL (signal 9) gives 137.
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // When r < 0 there is no such child to wait for, so the loop stops at once instead of polling
    // until the deadline; a time of 0 still makes one check.
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exit_code_;
}

bool ChildProcess::running() {
  return !wait(0.0).has_value();
}

std::optional<int> ChildProcess::stop(double seconds) {
  if (running()) {
    kill(pid_, SIGTERM);
    if (!wait(seconds)) kill(pid_, SIGKILL);
  }
  // Reaps the child whichever signal ended it, and returns at once when it was already reaped.
  return wait(10.0);
}

std::string ChildProcess::out() const {
  return read_file(out_path_);
}

std::string ChildProcess::err() const {
  return read_file(err_path_);
}

std::string missing_commands(const std::vector<std::string>& names) {
  std::string missing;
  for (const std::string& name : names) {
    // One name a question: `command -v a b` answers for its last name only.
    const std::string command = "command -v '" + name + "' >/dev/null 2>&1";
    // A non-zero shell status counts the name as missing; if both a and b are missing, the result
    // is "a, b".
    if (std::system(command.c_str()) != 0) missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing;
}

}  // namespace testing_support
