/*
 * Checks the loading of the InterBase client library: which errors a bad library gives, and when
 * the process settles on one. The first two tests load a library directly through
 * TIBClientLibrary, while the last goes through the components, which load the configured library
 * on first use and share it from then on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"

namespace {

const char kMissingLibrary[] = "libfbclient-missing.so.9";

std::string NotFoundMessage(const std::string& name) {
  return "InterBase library " + name + " not found in the path. Please install InterBase to use this functionality";
}

TEST(IBClientLibrary, MissingLibraryIsNamedInTheMessage) {
  try {
    TIBClientLibrary library(kMissingLibrary);
    FAIL() << "loaded";
  } catch (const EIBClientError& e) {
    // Compared as a whole, so the wording and the library's name are both fixed.
    EXPECT_EQ(e.Message(), NotFoundMessage(kMissingLibrary));
  }
}

TEST(IBClientLibrary, LibraryWithoutTheClientFunctionsIsRefused) {
  try {
    // A library that loads without trouble but lacks the client functions, so the refusal must
    // come from looking them up.
    TIBClientLibrary library("libc.so.6");
    FAIL() << "accepted";
  } catch (const EIBClientError& e) {
    EXPECT_THAT(e.Message(), testing::HasSubstr("isc_attach_database"));
  }
}

// In a fresh process of its own: the library is loaded once per process.
TEST(IBClientLibraryDeathTest, FirstComponentLoadsTheConfiguredLibraryOnce) {
  // This style starts the test program again for the child, so nothing loaded by earlier tests is
  // carried over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetIBClientLibraryName(kMissingLibrary);
        std::string message;
        try {
          // Creating a component is enough to trigger the load; no database is opened.
          TIBDatabase database(nullptr);
        } catch (const EIBClientError& e) {
          message = e.Message();
        }
        if (message != NotFoundMessage(kMissingLibrary)) {
          // A wrong message ends the child with status 1, which fails the expected status 0, and
          // this text shows why.
          std::fprintf(stderr, "unexpected: '%s'\n", message.c_str());
          std::exit(1);
        }
        // A failed load is not remembered ...
        SetIBClientLibraryName("libfbclient.so.2");
        TIBTransaction transaction(nullptr);
        // ... a good one is: the name no longer matters.
        SetIBClientLibraryName(kMissingLibrary);
        TIBQuery query(nullptr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
