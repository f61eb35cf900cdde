#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Process.h"
#include "TestDatabase.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What a private root needs of the installed engine besides its own config.
const char* const kSharedParts[] = {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"};

void WriteTextFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

int LoopbackSocket(bool ipv6, int port, sockaddr_storage& address, socklen_t& length) {
  address = {};
  if (ipv6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
    in6.sin6_family = AF_INET6;
    in6.sin6_addr = in6addr_loopback;
    in6.sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof in6;
  } else {
    auto& in4 = reinterpret_cast<sockaddr_in&>(address);
    in4.sin_family = AF_INET;
    in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in4.sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof in4;
  }
  return socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// A port free at this moment (0 when binding fails).
int FreePort(bool ipv6) {
  sockaddr_storage address;
  socklen_t length;
  int fd = LoopbackSocket(ipv6, 0, address, length);
  if (fd < 0) return 0;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                      : reinterpret_cast<sockaddr_in&>(address).sin_port);
  close(fd);
  return port;
}

bool PortAnswers(bool ipv6, int port) {
  sockaddr_storage address;
  socklen_t length;
  int fd = LoopbackSocket(ipv6, port, address, length);
  if (fd < 0) return false;
  bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  close(fd);
  return answered;
}

// Whether the socket listening on the port is the process's own: another
// test's server may have taken the port between our look and its bind.
bool ListensInProcess(pid_t pid, bool ipv6, int port) {
  std::ifstream table(ipv6 ? "/proc/net/tcp6" : "/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  std::string inode;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, node;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> node;
    auto colon = local.rfind(':');
    if (state == "0A" && colon != std::string::npos && std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
      inode = node;
      break;
    }
  }
  if (inode.empty()) return false;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code linkError;
    if (fs::read_symlink(fd.path(), linkError).string() == "socket:[" + inode + "]") return true;
  }
  return false;
}

bool HasIpv6Loopback() { return FreePort(true) != 0; }

// IPv4's loopback, where a client falls back to for a path it cannot open
// itself; unless the server could write into the system server's log, since
// a server listening on IPv4 writes a warning into its log at start.
bool ListenOnIpv6() {
  bool systemLogWritable = access(TESTSUPPORT_FIREBIRD_LOG_DIR, W_OK) == 0;
  return systemLogWritable && !CanOverlayFolders() && HasIpv6Loopback();
}

}  // namespace

LoopbackServer::LoopbackServer(const std::string& sysdbaPassword, const std::string& wuxaPassword,
                               const std::vector<ServerUser>& otherUsers) {
  for (const char* part : kSharedParts)
    fs::create_symlink(fs::path(TESTSUPPORT_FIREBIRD_ROOT) / part, root_.Path() / part);
  WriteConfig(0);
  BuildSecurityDatabase(sysdbaPassword, wuxaPassword, otherUsers);
  ipv6_ = ListenOnIpv6();
  for (int attempt = 0; attempt < 5; ++attempt) {
    int port = FreePort(ipv6_);
    if (port == 0) continue;
    WriteConfig(port);
    if (TryStart(port)) {
      port_ = port;
      return;
    }
  }
  throw std::runtime_error("the loopback server did not start:\n" +
                           ReadTextFile((root_.Path() / "server.log").string()));
}

LoopbackServer::~LoopbackServer() { Stop(); }

std::string LoopbackServer::Dsn(const std::string& path) const {
  return Host() + "/" + std::to_string(port_) + ":" + path;
}

// The engine writes its log into the system server's log folder, whatever
// the root: a folder of this server's own is laid over it where we may. Where
// we may not, the system folder is not writable for us either.
std::vector<std::pair<std::string, std::string>> LoopbackServer::LogOverlay() const {
  fs::path own = root_.Path() / "log";
  fs::create_directories(own);
  return {{TESTSUPPORT_FIREBIRD_LOG_DIR, own.string()}};
}

void LoopbackServer::WriteConfig(int port) const {
  std::string config = "ServerMode = Super\nSecurityDatabase = " + (root_.Path() / "security3.fdb").string() + "\n";
  // Tests may give a table an external file, in the data folder only.
  config += "ExternalFileAccess = Restrict " + data_.Path().string() + "\n";
  if (port != 0) {
    config += "RemoteServicePort = " + std::to_string(port) + "\n";
    config += "RemoteBindAddress = " + std::string(ipv6_ ? "::1" : "127.0.0.1") + "\n";
  }
  WriteTextFile(root_.Path() / "firebird.conf", config);
}

void LoopbackServer::BuildSecurityDatabase(const std::string& sysdbaPassword, const std::string& wuxaPassword,
                                           const std::vector<ServerUser>& otherUsers) {
  // The SQL shell, in embedded mode with this root, so that CREATE USER
  // writes into the new database named by the root's firebird.conf.
  std::string script =
      "CREATE DATABASE " + SqlQuote((root_.Path() / "security3.fdb").string()) + " USER 'SYSDBA';\n";
  script += "INPUT " + SqlQuote(TESTSUPPORT_SECURITY_SQL) + ";\n";
  script += "CREATE USER SYSDBA PASSWORD " + SqlQuote(sysdbaPassword) + ";\n";
  script += "CREATE USER wuxa PASSWORD " + SqlQuote(wuxaPassword) + ";\n";
  for (const ServerUser& user : otherUsers)
    script += "CREATE USER " + user.Name + " PASSWORD " + SqlQuote(user.Password) + ";\n";
  script += "GRANT CREATE DATABASE TO USER wuxa;\nCOMMIT;\n";
  std::string scriptPath = (root_.Path() / "security.sql").string();
  std::string logPath = (root_.Path() / "security.log").string();
  WriteTextFile(scriptPath, script);
  ProcessSpec isql;
  isql.Args = {TESTSUPPORT_ISQL, "-q", "-b", "-i", scriptPath};
  isql.Env = {{"FIREBIRD", root_.Path().string()}, {"FIREBIRD_LOCK", (root_.Path() / "lock").string()}};
  isql.Overlays = LogOverlay();
  if (RunProcess(isql, logPath, 60s) != 0)
    throw std::runtime_error("building the server's security database failed:\n" + ReadTextFile(logPath));
}

bool LoopbackServer::TryStart(int port) {
  std::string logPath = (root_.Path() / "server.log").string();
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) throw std::runtime_error("cannot write " + logPath);
  ProcessSpec server;
  server.Args = {TESTSUPPORT_FIREBIRD_SERVER};
  server.Env = {{"FIREBIRD", root_.Path().string()}, {"FIREBIRD_LOCK", (root_.Path() / "lock").string()}};
  server.StdOut = log;
  server.Overlays = LogOverlay();
  try {
    pid_ = StartProcess(server);
  } catch (...) {
    close(log);
    throw;
  }
  close(log);
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (WaitForExit(pid_, 0ms, &status)) {
      pid_ = -1;
      return false;
    }
    if (PortAnswers(ipv6_, port)) {
      if (ListensInProcess(pid_, ipv6_, port)) return true;
      break;  // someone else's: try another port
    }
    std::this_thread::sleep_for(10ms);
  }
  Stop();
  return false;
}

void LoopbackServer::Crash() noexcept {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  StopProcess(pid_, 10s);  // only reaps it
  pid_ = -1;
}

void LoopbackServer::Start() {
  if (pid_ > 0) return;
  if (!TryStart(port_))
    throw std::runtime_error("the loopback server did not start again:\n" +
                             ReadTextFile((root_.Path() / "server.log").string()));
}

void LoopbackServer::Stop() noexcept {
  StopProcess(pid_, 10s);
  pid_ = -1;
}
