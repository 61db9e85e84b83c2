/*
 * Makes throw-away folders with mkdtemp, and sets or restores environment variables through two
 * helpers that treat an absent value as unset. TempDataRoot owns a TempFolder, makes it the
 * working directory and clears TALVORIN_ROOT. Its destructor restores the variable and the
 * previous directory; after that its folder_ member is destroyed and removes the tree. ScopedEnv
 * saves the old value of its variable, or the fact that it was unset, and puts it back when
 * destroyed.
 */
#include "support/data_root.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

std::optional<std::string> get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  // An unset variable gives nullopt, while an empty one gives an empty string.
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

}  // namespace

TempFolder::TempFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
  // mkdtemp replaces the six X's in place with a unique tail and creates the folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Errors go into ec rather than being thrown, so the destructor never throws on a folder that is
  // already gone or cannot be changed.
  std::error_code ec;
  // Tests may have taken write permission away from a folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// previous_ is declared before folder_, so the old directory is read before the folder exists, and
// the folder is destroyed only after the destructor body has left it.
TempDataRoot::TempDataRoot() : previous_(std::filesystem::current_path()), folder_("varnox_root") {
  for (const char* folder : {"cfg", "models", "textures", "sounds"})
    std::filesystem::create_directory(path() / folder);
  std::filesystem::current_path(path());
  saved_root_variable_ = get_env("TALVORIN_ROOT");
  set_env("TALVORIN_ROOT", std::nullopt);
}

// The folder itself goes with folder_, once the working directory has left it.
TempDataRoot::~TempDataRoot() {
  set_env("TALVORIN_ROOT", saved_root_variable_);
  std::error_code ec;
  // ec keeps a previous directory that has vanished from throwing out of the destructor.
  std::filesystem::current_path(previous_, ec);
}

std::string TempDataRoot::write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path file = path() / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete when write returns.
  std::ofstream(file, std::ios::binary) << bytes;
  return relative;
}

std::string TempDataRoot::read(const std::string& relative) const {
  std::ifstream in(path() / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// saved_ is initialised from name_, which is declared first, so it reads the name after it has
// been moved in.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), saved_(get_env(name_)) {
  set_env(name_, value);
}

ScopedEnv::~ScopedEnv() {
  set_env(name_, saved_);
}

}  // namespace testing_support
