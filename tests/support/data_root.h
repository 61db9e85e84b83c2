// Throw-away folders for one test (a plain one and a data root), and a guard
// for one environment variable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// A fresh folder in the temporary directory, its name the stem and a unique
// tail. The destructor removes it with everything in it, whatever a test did
// to its permissions, so it goes with the test that made it, a failed
// assertion included.
class TempFolder {
 public:
  explicit TempFolder(const std::string& stem);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// While alive, a fresh temporary folder holding cfg/, models/, textures/ and
// sounds/ is the working directory, and TALVORIN_ROOT is unset so nothing points
// the engine elsewhere. The destructor restores both and removes the folder.
class TempDataRoot {
 public:
  TempDataRoot();
  ~TempDataRoot();
  TempDataRoot(const TempDataRoot&) = delete;
  TempDataRoot& operator=(const TempDataRoot&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }
  // Writes the bytes to a file relative to the root (folders are made) and
  // returns the file's relative path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  // The bytes of a file relative to the root; empty when it does not exist.
  std::string read(const std::string& relative) const;

 private:
  std::filesystem::path previous_;
  TempFolder folder_;
  std::optional<std::string> saved_root_variable_;
};

// Sets (or, given no value, unsets) an environment variable while alive.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace testing_support
