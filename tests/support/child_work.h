// Work run in a child process, whose effects stay in the child: as a user
// that file permissions bind (as root the child first drops to "nobody", so
// a test of a file or folder made read-only checks the same thing whoever
// runs it), or in a mount namespace of its own, where a test mounts a small
// file system (a full disk) that nothing outside sees.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// Forks, and in the child runs work and hands back what it returns; the
// child's own effects on memory stay in the child. When the test runs as
// root, the tree (a folder and all it holds) is first given to "nobody", and
// the child takes that user's identity before it runs work. A child that
// cannot drop its rights, or does not end cleanly, fails the test.
std::string run_unprivileged(const std::filesystem::path& tree,
                             const std::function<std::string()>& work);

// Forks, and runs work in a child that has a mount namespace of its own
// (needs root, as the suite runs): what work mounts goes with the child.
// A child that cannot make the namespace, or does not end cleanly, fails
// the test.
std::string run_with_own_mounts(const std::function<std::string()>& work);

}  // namespace testing_support
