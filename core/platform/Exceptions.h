// The run-time's exceptions. Messages are Windows-1250 texts, as everything
// inside a plug-in; the boundary converts them when a failure leaves an export.
#pragma once

#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A text that does not read as the number or date asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Data-set errors: a missing field, a closed data set, a wrong state.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// A data packet that cannot be read.
class EPacketError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A value that does not fit the type it is stored in, as range checking reports it.
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

// An integer division by zero.
class EDivByZero : public Exception {
 public:
  EDivByZero() : Exception("Division by zero") {}
};

// A floating-point value too large for the type it is stored in.
class EOverflow : public Exception {
 public:
  EOverflow() : Exception("Floating point overflow") {}
};

// A Variant that cannot be converted to the kind asked for.
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

class EVariantTypeCastError : public EVariantError {
 public:
  using EVariantError::EVariantError;
};

// A published property used against its kind, or set while it is read-only.
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};

// A text that names no value of a property's enumeration or set.
class EPropertyConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An object freed while references to it are still counted.
class EInvalidPointer : public Exception {
 public:
  EInvalidPointer() : Exception("Invalid pointer operation") {}
};

}  // namespace rtl
