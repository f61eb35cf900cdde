#pragma once
// Failures of the data-access layer. EIBClientError is raised by this layer
// itself; EIBInterBaseError carries what the server answered.

#include <ibase.h>

#include <string>

#include "SysUtils.h"

DECLARE_EXCEPTION(EIBError, EDatabaseError)
DECLARE_EXCEPTION(EIBClientError, EIBError)

class EIBInterBaseError : public EIBError {
 public:
  __attribute__((always_inline)) EIBInterBaseError(std::string message, int sqlCode, int ibErrorCode)
      : EIBError(std::move(message)), SQLCode(sqlCode), IBErrorCode(ibErrorCode) {}
  const char* ClassName() const noexcept override { return "EIBInterBaseError"; }

  int SQLCode;      // isc_sqlcode of the status vector
  int IBErrorCode;  // the first status code
};

// The server's text for a failed call: every part fb_interpret gives, one per line.
std::string StatusText(const ISC_STATUS* status);

// Raises EIBInterBaseError for a failed call's status vector.
[[noreturn]] void RaiseStatus(const ISC_STATUS* status);
