/*
 * Turns a failed call's status vector into an exception with message and codes.
 */
#include "IBErrors.h"

#include "IBClient.h"

std::string StatusText(const ISC_STATUS* status) {
  TIBClientLibrary& api = IBClient();
  std::string text;
  char part[1024];
  const ISC_STATUS* cursor = status;
  // fb_interpret moves the cursor past each message and returns 0 when none is left.
  while (api.fb_interpret(part, sizeof part, &cursor) > 0) {
    if (!text.empty()) text += '\n';
    text += part;
  }
  return text;
}

void RaiseStatus(const ISC_STATUS* status) {
  TIBClientLibrary& api = IBClient();
  throw EIBInterBaseError(StatusText(status), static_cast<int>(api.isc_sqlcode(status)),
                          static_cast<int>(status[1]));
}
