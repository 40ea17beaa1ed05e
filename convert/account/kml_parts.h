// The parts of a KML document in the account: each coordinates text that gave records, with
// the shape it stood in and the name of its Placemark. Told by the KML reader through the
// reading sink, a call per Placemark, name and coordinates text, so it costs nothing per tuple.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/account/conversion_account.h"

namespace quorvela {

class KmlParts {
 public:
  void placemark_begins() {
    has_name_ = false;
    name_.clear();
    name_slot_ = RecordPart::no_name;
    first_part_ = static_cast<std::size_t>(-1);
  }
  // Whether the current Placemark's name can still name a kept part: not once no more parts
  // are kept, unless one of its own was.
  bool wants_name() const { return !parts_full_ || first_part_ < ConversionAccount::max_kept_parts; }
  // Whether the account keeps no more parts: the next part is only counted.
  bool full() const { return parts_full_; }
  // The current Placemark's name once taken, else "".
  std::string_view current_name(const ConversionAccount& account) const {
    if (!has_name_) return {};
    return name_slot_ != RecordPart::no_name ? std::string_view(account.names[name_slot_]) : std::string_view(name_);
  }
  // The current Placemark's first name.
  void take_name(std::string_view name, ConversionAccount& account);
  // A coordinates text gave records [first, first + count) and rejected `rejected` tuples; a
  // part when it gave any record.
  void coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count,
                        std::uint64_t rejected, ConversionAccount& account);

 private:
  std::uint32_t name_for_part(ConversionAccount& account);

  bool has_name_ = false;                          // the current Placemark's name is taken
  std::string name_;                               // capped
  std::uint32_t name_slot_ = RecordPart::no_name;  // its index in the account's names, once a part needs it
  std::size_t first_part_ = 0;                     // the current Placemark's first part in the account
  bool parts_full_ = false;                        // the account keeps no more parts
};

}  // namespace quorvela
