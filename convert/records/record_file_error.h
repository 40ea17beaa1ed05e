// Why "CE0001.INT" could not be written or read back. The error catalog
// (convert/conversion_error.h) gives each its text, as it does for the other stages' errors.
#pragma once

#include <cstdint>

#include "convert/platform/file.h"

namespace quorvela {

struct RecordFileError {
  enum class Kind : std::uint8_t {
    os,          // the system's error
    write_zero,  // a write that accepted no bytes
    torn_size,   // a file that is not a whole number of records
  };

  Kind kind = Kind::os;
  platform::OsError os{};   // os
  std::uint64_t size = 0;   // torn_size: the bytes the file holds, or those read before it ended

  static RecordFileError from_os(platform::OsError error) { return {Kind::os, error, 0}; }
  static RecordFileError write_zero() { return {Kind::write_zero, {}, 0}; }
  static RecordFileError torn(std::uint64_t size) { return {Kind::torn_size, {}, size}; }

  friend bool operator==(const RecordFileError&, const RecordFileError&) = default;
};

}  // namespace quorvela
