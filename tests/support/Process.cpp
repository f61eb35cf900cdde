/*
 * Starts child programs with fork and execve, waits for them by polling waitpid, and kills those
 * that outstay their time. RunProcess goes the whole way: it opens the output file, hands it to
 * StartProcess, and falls back on StopProcess when WaitForExit runs out of time. Overlays and the
 * change of user happen in the child before execve, so the test process keeps its own mounts and
 * ids. A pid is good until a wait has reaped it; afterwards the number may belong to another
 * process.
 */
#include "Process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

pid_t StartProcess(const ProcessSpec& spec) {
  // Everything the child needs is built before fork: after it, in a process
  // with threads, only async-signal-safe calls are allowed.
  std::map<std::string, std::string> env;
  // Inherited entries go in first so that spec.Env can replace them. The split is at the first
  // '=': A=b=c gives the name A and the value b=c.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string line = *entry;
    auto eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  for (const auto& [name, value] : spec.Env) env[name] = value;
  std::vector<std::string> envLines;
  for (const auto& [name, value] : env) envLines.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers lead into envLines, which must not grow from here on: a reallocation would
  // leave them dangling.
  for (std::string& line : envLines) envp.push_back(line.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = spec.Args;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::pair<const char*, const char*>> overlays;
  for (const auto& [target, source] : spec.Overlays) overlays.emplace_back(target.c_str(), source.c_str());

  const bool switchUser = spec.User.has_value() && geteuid() == 0;
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) throw std::system_error(errno, std::generic_category(), "open /dev/null");
  int in = spec.StdIn >= 0 ? spec.StdIn : devNull;
  int out = spec.StdOut >= 0 ? spec.StdOut : devNull;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the parent died before prctl
    // The private remount keeps the bind mounts from spreading back to the parent's namespace. All
    // this comes before the change of user, since mounting needs root's rights.
    if (!overlays.empty() && unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
      for (const auto& [target, source] : overlays) mount(source, target, nullptr, MS_BIND, nullptr);
    if (switchUser) {
      const auto [uid, gid] = *spec.User;
      // The uid goes last: once root is given up, the groups can no longer be changed.
      if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) _exit(126);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // Database files the test holds open must not live on in the child.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
      for (int fd = 3; fd < 1024; ++fd) close(fd);
    // execve returns only on failure, which the parent learns from exit code 127 when it waits.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int forkError = errno;
  close(devNull);
  if (pid < 0) throw std::system_error(forkError, std::generic_category(), "fork");
  return pid;
}

bool CanOverlayFolders() {
  // Probed once, in a throwaway child, because unshare here would move the test itself into a new
  // namespace. A failed fork or wait counts as no.
  static const bool can = [] {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return can;
}

// Looks every 10 ms, and at least once even with a timeout of 0. True means the child is reaped;
// one that was reaped earlier (ECHILD) also counts as ended, with status 0.
bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout, int* status) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) {
      if (status != nullptr) *status = waitStatus;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StopProcess(pid_t pid, std::chrono::milliseconds grace) noexcept {
  // kill with 0 would signal the test's own process group, and with -1 every process it may
  // signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitForExit(pid, grace)) return;
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

int RunProcess(ProcessSpec spec, const std::string& outputFile, std::chrono::milliseconds timeout) {
  int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) throw std::system_error(errno, std::generic_category(), "open " + outputFile);
  spec.StdOut = out;
  pid_t pid;
  try {
    pid = StartProcess(spec);
  } catch (...) {
    close(out);
    throw;
  }
  close(out);
  int status = 0;
  if (!WaitForExit(pid, timeout, &status)) {
    StopProcess(pid, std::chrono::milliseconds(0));
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
