// The settings store: data root, file lookup, sections and background reads.
#include "core/engine_settings.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <thread>

#include "core/files.h"
#include "platform/package.h"

// Queries the package path twice: first with no buffer, to learn the length, then into a buffer of
// that length. Any other answer to the first query is passed on as the error with an empty path.
std::wstring PackagePath(unsigned int* error, const std::string& root_variable) {
  unsigned int length = 0;
  long code = platform::current_package_path(&length, nullptr, root_variable);
  std::wstring path;
  if (code == platform::kInsufficientBuffer) {
    // The nothrow form gives null rather than throwing, so a failed allocation becomes error 2
    // instead of an exception.
    std::unique_ptr<wchar_t[]> buffer(new (std::nothrow) wchar_t[length]);
    if (!buffer) {
      code = 2;
    } else {
      code = platform::current_package_path(&length, buffer.get(), root_variable);
      if (code == platform::kPackagePathOk) {
        path = buffer.get();
        code = path.empty() ? 1 : 0;
      }
    }
  }
  if (error) *error = static_cast<unsigned int>(code);
  return path;
}

EngineSettings::EngineSettings(std::string evar) : evar_(std::move(evar)) {}

// The package is queried on every call, so each find_ method pays for it. Without a package, a
// stored root of "data" gives "data/", one of "data\\" stays as it is, and an empty one stays
// empty.
std::string EngineSettings::root() const {
  unsigned int error = 0;
  const std::wstring package = PackagePath(&error, evar_);
  std::string root = error == 0 ? wstring2string(package) + '/' : stored_root_;
  if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
  return root;
}

std::string EngineSettings::find_file(const std::string& name) const {
  const std::string path = root() + name;
  return file_exists(path) ? path : "";
}

std::string EngineSettings::path_in(const std::string& folder, const std::string& name) const {
  return root() + folder + '/' + name;
}

std::string EngineSettings::find_in(const std::string& folder, const std::string& name) const {
  const std::string path = path_in(folder, name);
  return file_exists(path) ? path : "";
}

std::string EngineSettings::find_model(const std::string& name) const {
  return find_in(models_folder_, name);
}

std::string EngineSettings::find_texture(const std::string& name) const {
  return find_in(textures_folder_, name);
}

std::string EngineSettings::find_sound(const std::string& name) const {
  return find_in(sounds_folder_, name);
}

std::string EngineSettings::find_cfg(const std::string& name) const {
  // With root "data/", "video" is looked for as "data/cfg/video.ini", while "video.ini.old" is
  // looked for as given, since ".ini" is searched for anywhere in the name.
  return find_in(cfg_folder_, name.find(".ini") == std::string::npos ? name + ".ini" : name);
}

bool EngineSettings::has_section(std::string name) const {
  return sections_.count(name) != 0;
}

void EngineSettings::new_section(std::string name) {
  if (!has_section(name)) sections_.emplace(std::move(name), ProgramCfg(""));
}

// With an empty section name, the first section that holds the key ends the search. A named
// section that does not exist answers 0 and, since find is used, is not added.
int EngineSettings::contains(std::string key, std::string section) const {
  if (section.empty()) {
    for (const auto& [name, table] : sections_) {
      if (table.contains(key)) return 1;
    }
    return 0;
  }
  const auto it = sections_.find(section);
  return it != sections_.end() && it->second.contains(key) ? 1 : 0;
}

ProgramCfg& EngineSettings::operator[](std::string name) {
  // Unlike the const overload, this adds a default-constructed table under a missing name, so a
  // mere lookup grows sections_.
  return sections_[std::move(name)];
}

const ProgramCfg& EngineSettings::operator[](std::string name) const {
  static const ProgramCfg missing("");
  const auto it = sections_.find(name);
  return it == sections_.end() ? missing : it->second;
}

// find_cfg runs before the section is touched, so a missing file returns -1 without adding the
// section. The name as given, with or without ".ini", is the section key.
int EngineSettings::load_section(std::string name) {
  const std::string path = find_cfg(name);
  if (path.empty()) return -1;
  return (*this)[name].load(path);
}

int EngineSettings::save_section(std::string name, bool) {
  // The path is built from the literal "cfg/" and extension_, not from cfg_folder_ as find_cfg
  // does. With the defaults, both name cfg/<name>.ini.
  const std::string path = root() + "cfg/" + name + extension_;
  // The merge goes into a copy, so that a failed write leaves memory untouched.
  ProgramCfg merged = has_section(name) ? sections_.at(name) : ProgramCfg("");
  bool whole = true;
  if (file_exists(path)) {
    ProgramCfg on_disk("");
    if (on_disk.load(path, &whole) == 0) {
      for (const auto& [key, field] : on_disk.fields()) {
        // Only keys the section lacks are taken: memory {a=1} and disk {a=2, b=3} write {a=1,
        // b=3}.
        if (!merged.contains(key)) merged.fields().emplace(key, field);
      }
    }
  }
  // A file read only in part would lose, saved over, what the read did not
  // reach.
  if (!whole)
    std::cerr << "Not saving over " << path << ": it goes on past the " << ProgramCfg::kMaxTextBytes
              << " bytes a read takes" << std::endl;
  // kReadInPart is 3, apart from save's codes 0 to 2, so a refused save can be told from a failed
  // write.
  const int result = whole ? merged.save(path) : kReadInPart;
  if (result == 0) {
    sections_[name] = std::move(merged);
    std::cerr << "EngineSettings::save_section(" << name << "): success. File: " << path
              << std::endl;
  } else {
    std::cerr << "EngineSettings::save_section(" << name << "): error " << result << std::endl;
  }
  return result;
}

namespace {

// No status is asked for, so an empty, unopenable or failed file all reach done as "".
void read_text(const std::string& path, const std::function<void(const std::string&)>& done) {
  done(read_all_str(path, nullptr));
}

void read_bytes(const std::string& path,
                const std::function<void(const std::vector<unsigned char>&)>& done) {
  std::vector<unsigned char> bytes;
  const long long size = file_size(path);
  std::ifstream in(path, std::ios::binary);
  if (size > 0 && in) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Trimming to gcount keeps only the bytes the read delivered, so a file that shrank after
    // file_size gives a shorter vector. A size of 0 or -1 gives an empty one.
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  done(bytes);
}

void read_stream(const std::string& path, const std::function<void(std::istream&)>& done) {
  std::ifstream in(path, std::ios::binary);
  // done gets the stream even when it failed to open, so it must test it. The file closes when
  // read_stream returns.
  done(in);
}

}  // namespace

// The path is resolved now, on the caller's thread, so a later change of root does not reach a
// pending read. The task captures path, callback and reader by value and not this, so it can run
// after the store is gone.
template <typename Callback, typename Read>
int EngineSettings::make_read(const std::string& name, Callback done, Read read,
                              std::function<void()>* task) const {
  if (!done) return -2;
  const std::string path = find_file(name);
  if (path.empty()) return -1;
  *task = [path, done = std::move(done), read] { read(path, done); };
  return 0;
}

template <typename Callback, typename Read>
int EngineSettings::start_read(const std::string& name, Callback done, Read read) {
  std::function<void()> task;
  const int status = make_read(name, std::move(done), read, &task);
  // Detached: nothing waits for the worker or learns when done ran, and status 0 means only that
  // the thread started.
  if (status == 0) std::thread(std::move(task)).detach();
  return status;
}

int EngineSettings::load_file_async(const std::string& name,
                                    std::function<void(const std::string&)> done) {
  return start_read(name, std::move(done), read_text);
}

int EngineSettings::load_file_async(const std::string& name,
                                    std::function<void(const std::vector<unsigned char>&)> done) {
  return start_read(name, std::move(done), read_bytes);
}

int EngineSettings::load_file_async_stream(const std::string& name,
                                           std::function<void(std::istream&)> done) {
  return start_read(name, std::move(done), read_stream);
}

// const because nothing runs here; *read is written only when the status is 0 and is otherwise
// left as it was.
int EngineSettings::file_read(const std::string& name, std::function<void(const std::string&)> done,
                              std::function<void()>* read) const {
  return make_read(name, std::move(done), read_text, read);
}

int EngineSettings::file_read(const std::string& name,
                              std::function<void(const std::vector<unsigned char>&)> done,
                              std::function<void()>* read) const {
  return make_read(name, std::move(done), read_bytes, read);
}
