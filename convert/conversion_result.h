// What a conversion returns: a summary of what it wrote, or the error that stopped it.
#pragma once

#include <cstdint>

#include "convert/account/conversion_account.h"
#include "convert/conversion_error.h"
#include "convert/expected.h"

namespace quorvela {

// True counts for every form; each form's success text shows those it names.
struct ConversionSummary {
  std::uint64_t point_count = 0;  // records written
  std::uint64_t file_size = 0;    // size of "CE0001.INT" as the file system reports it
  ConversionAccount account{};    // what the reader saw

  // Coordinate tuples rejected (by KML and KMZ only): the account's.
  std::uint64_t error_count() const { return account.rejected_tuples(); }

  friend bool operator==(const ConversionSummary&, const ConversionSummary&) = default;
};

using ConversionResult = Expected<ConversionSummary, ConversionError>;

}  // namespace quorvela
