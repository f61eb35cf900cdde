#pragma once
// Child processes for tests: each dies with the test process that started it,
// so a crashed test leaves nothing running.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProcessSpec {
  std::vector<std::string> Args;              // Args[0] is the program's path
  std::map<std::string, std::string> Env;     // added to (or replacing in) this process's environment
  int StdIn = -1;                             // -1: /dev/null
  int StdOut = -1;                            // -1: /dev/null; stderr goes along
  // Folders laid over others (target, source) in a mount namespace of the
  // child's own; skipped where the user may not (anyone but root).
  std::vector<std::pair<std::string, std::string>> Overlays;
  // The user and group the child runs as; only root may switch, so anyone
  // else's child runs as themselves.
  std::optional<std::pair<uid_t, gid_t>> User;
};

pid_t StartProcess(const ProcessSpec& spec);

// Whether a child's Overlays take effect here.
bool CanOverlayFolders();

// True when the child ended within the time; its wait status then in *status.
bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout, int* status = nullptr);

// SIGTERM, SIGKILL after the grace time, and reaps it.
void StopProcess(pid_t pid, std::chrono::milliseconds grace) noexcept;

// Runs the program to its end, its output into the file; returns its exit code
// (-1 when it did not exit normally or took longer than the timeout).
int RunProcess(ProcessSpec spec, const std::string& outputFile, std::chrono::milliseconds timeout);

std::string ReadTextFile(const std::string& path);
