#pragma once
// A real database server for one test, reachable on the loopback interface
// only, with a root folder, lock folder and security database of its own, so
// nothing of a system server is touched. Stopped at destruction; a test
// process that dies takes it along.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

struct ServerUser {
  std::string Name;
  std::string Password;
};

class LoopbackServer {
 public:
  // SYSDBA and wuxa (who may create databases) with these passwords, plus
  // any other users.
  LoopbackServer(const std::string& sysdbaPassword, const std::string& wuxaPassword,
                 const std::vector<ServerUser>& otherUsers = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const noexcept { return port_; }
  // "127.0.0.1", or "[::1]" where the server's log could not be kept from the
  // system server's log folder.
  std::string Host() const { return ipv6_ ? "[::1]" : "127.0.0.1"; }
  // The DSN of a database file through this server.
  std::string Dsn(const std::string& path) const;
  // A folder for the server's database files.
  const std::filesystem::path& DataFolder() const noexcept { return data_.Path(); }
  // The server's root folder. As FIREBIRD of a client process it makes this
  // server's port that client's default one.
  const std::filesystem::path& Root() const noexcept { return root_.Path(); }

  // Ends the server as a crash would: SIGKILL, no shutdown of its own.
  void Crash() noexcept;
  // Shuts the server down in order, as a DBA stopping the service would.
  void Stop() noexcept;
  // Starts it again on its port, with the same files, after Crash or Stop.
  void Start();

 private:
  void BuildSecurityDatabase(const std::string& sysdbaPassword, const std::string& wuxaPassword,
                             const std::vector<ServerUser>& otherUsers);
  void WriteConfig(int port) const;
  std::vector<std::pair<std::string, std::string>> LogOverlay() const;
  bool TryStart(int port);

  TempDir root_;
  TempDir data_;
  bool ipv6_ = false;
  pid_t pid_ = -1;
  int port_ = 0;
};
