// The parts of a KML document: which geometry each coordinates element stands in, taken from
// the open elements when its start tag is read, and the name of its Placemark. Works on tags
// only, never on the coordinates text, so it costs nothing per tuple.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/account/conversion_account.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {

// Whether a qualified name's local part (after its last ':') is `local`, itself without ':':
// "kml:Point" and "Point" are "Point". From the end, without a search for the colon, since
// every start tag of a document is asked.
bool is_local_name(std::string_view name, std::string_view local);

// The geometry of a coordinates element, the innermost of `reader`'s open elements.
PartShape shape_of_open_coordinates(const XmlPullReader& reader);

class KmlParts {
 public:
  // A start tag that is not a coordinates one: a Placemark begins, or its name.
  void start_tag(const XmlPullReader& reader, std::string_view name);
  // A coordinates start tag: its shape and Placemark, for the text that follows.
  void coordinates_start(const XmlPullReader& reader);
  void end_tag() { name_pending_ = false; }

  // Whether the next text or CDATA is the current Placemark's first name.
  bool awaits_name() const { return name_pending_; }
  // That name, unescaped (CDATA as it is).
  void take_name(std::string_view name, ConversionAccount& account);

  // The text after the last coordinates start tag gave records [first, first + count) and
  // rejected `rejected` tuples; a part when it gave any record.
  void coordinates_read(std::uint64_t first, std::uint64_t count, std::uint64_t rejected, ConversionAccount& account);

 private:
  bool placemark_open(const XmlPullReader& reader) const;
  // Whether the current Placemark's name can still name a kept part: not once no more parts
  // are kept, unless one of its own was.
  bool names_needed() const { return !parts_full_ || first_part_ < ConversionAccount::max_kept_parts; }
  std::uint32_t name_for_part(ConversionAccount& account);

  static constexpr std::size_t no_placemark = static_cast<std::size_t>(-1);

  std::size_t placemark_index_ = no_placemark;  // the current Placemark's index among the open elements
  bool name_pending_ = false;
  bool has_name_ = false;                       // the current Placemark's name is taken
  std::string name_;                            // capped
  std::uint32_t name_slot_ = RecordPart::no_name;  // its index in the account's names, once a part needs it
  std::size_t first_part_ = 0;                  // the current Placemark's first part in the account
  PartShape pending_shape_ = PartShape::other;
  bool pending_in_placemark_ = false;
  bool parts_full_ = false;                     // the account keeps no more parts
};

}  // namespace quorvela
