/*
 * Runs the routestake-cli binary under RS_BINARY_DIR through the shell, with each argument
 * single-quoted. Standard output is read through popen, and standard error goes to a temporary
 * file that is read and then deleted. CliResult gathers the exit status and both streams.
 */
#pragma once
// Runs routestake-cli and captures its output and exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace rs::test {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  // Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline CliResult RunCli(const std::vector<std::string>& args) {
  char errName[] = "/tmp/rs-cli-err-XXXXXX";
  int fd = mkstemp(errName);
  // Only the unique name is kept; the shell reopens the file for the 2> redirect.
  if (fd >= 0) close(fd);
  std::string errFile = errName;
  std::string cmd = ShellQuote(std::string(RS_BINARY_DIR) + "/bin/routestake-cli");
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  cmd += " 2>" + ShellQuote(errFile);
  CliResult r;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  // A child ended by a signal gives -1 rather than an exit code.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (FILE* e = std::fopen(errFile.c_str(), "r")) {
    while ((n = fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    std::fclose(e);
  }
  std::remove(errFile.c_str());
  return r;
}

}  // namespace rs::test
