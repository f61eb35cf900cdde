// Holds an attachment for a test, in a process of its own:
//   attach_holder DATABASE USER PASSWORD [ROLE]
// prints "ready" once attached and detaches when its standard input closes.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "IBDatabase.h"
#include "SysUtils.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s DATABASE USER PASSWORD [ROLE]\n", argv[0]);
    return 2;
  }
  try {
    TIBDatabase database(nullptr);
    database.SetDatabaseName(argv[1]);
    database.Params().Add(std::string("user_name=") + argv[2]);
    database.Params().Add(std::string("password=") + argv[3]);
    if (argc == 5) database.Params().Add(std::string("sql_role_name=") + argv[4]);
    database.Open();
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[256];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    database.Close();
  } catch (const Exception& e) {
    std::printf("%s: %s\n", e.ClassName(), e.Message().c_str());
    return 1;
  }
  return 0;
}
