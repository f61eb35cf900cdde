/*
 * Starts the helper with a pipe on its input and one on its output, then waits up to 30 seconds
 * for its "ready" line. The input pipe stays open for the object's lifetime, and closing it is the
 * signal to finish.
 */
#include "AttachHolder.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "FirebirdLock.h"
#include "Process.h"

using namespace std::chrono_literals;

AttachHolder::AttachHolder(const std::string& database, const DbLogin& login) {
  EnsureFirebirdLock();  // a path is opened with the test's lock folder
  int toChild[2];
  int fromChild[2];
  // O_CLOEXEC keeps the helper from inheriting our writing end; holding a copy, it would never see
  // its input end.
  if (pipe2(toChild, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  ProcessSpec spec;
  spec.Args = {ATTACH_HOLDER_PATH, database, login.User, login.Password};
  if (!login.Role.empty()) spec.Args.push_back(login.Role);
  spec.StdIn = toChild[0];
  spec.StdOut = fromChild[1];
  try {
    pid_ = StartProcess(spec);
  } catch (...) {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
    throw;
  }
  close(toChild[0]);
  // While we kept this writing end open, read could not report the end of output if the helper
  // died.
  close(fromChild[1]);
  input_ = toChild[1];

  std::string output;
  auto deadline = std::chrono::steady_clock::now() + 30s;
  bool ended = false;
  // Output is collected because "ready" may arrive split over several reads.
  while (output.find("ready\n") == std::string::npos && !ended) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) break;
    pollfd ready{fromChild[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    ssize_t n = read(fromChild[0], buffer, sizeof buffer);
    if (n > 0)
      output.append(buffer, static_cast<std::size_t>(n));
    else
      ended = true;
  }
  close(fromChild[0]);
  if (output.find("ready\n") == std::string::npos) {
    // A constructor that throws gets no destructor call, so pipe and process are released here.
    close(input_);
    StopProcess(pid_, 0ms);
    throw std::runtime_error("attach_holder did not attach to " + database + ":\n" + output);
  }
}

AttachHolder::~AttachHolder() {
  close(input_);
  // The helper has ten seconds to detach by itself before it is stopped.
  if (!WaitForExit(pid_, 10s)) StopProcess(pid_, 0ms);
}
