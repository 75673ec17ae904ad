/*
 * Opens folders and files by running xdg-open through posix_spawnp and waiting for it to end; both
 * methods share one helper.
 */
#include "platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace rs {

namespace {
bool Spawn(const std::filesystem::path& target) {
  std::string arg = target.string();
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open returns quickly after handing the path to the desktop.
  int status = 0;
  waitpid(pid, &status, 0);
  // False for a nonzero exit status or an end by a signal.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

bool XdgDesktop::OpenFolder(const std::filesystem::path& folder) { return Spawn(folder); }
bool XdgDesktop::OpenFile(const std::filesystem::path& file) { return Spawn(file); }

}  // namespace rs
