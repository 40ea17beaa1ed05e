#include "convert/account/kml_parts.h"

#include <utility>

namespace quorvela {

namespace {

// Room for every part that is kept, taken with the first: a vector that doubled its way there
// would touch twice the memory, and a first touch of a page costs more than the copying.
template <class Items>
void reserve_once(Items& items) {
  if (items.capacity() == 0) items.reserve(ConversionAccount::max_kept_parts);
}

}  // namespace

std::uint32_t KmlParts::name_for_part(ConversionAccount& account) {
  if (!has_name_) return RecordPart::no_name;
  if (name_slot_ == RecordPart::no_name) {
    name_slot_ = static_cast<std::uint32_t>(account.names.size());
    reserve_once(account.names);
    account.names.push_back(std::move(name_));  // the slot stands for it from now on
  }
  return name_slot_;
}

void KmlParts::take_name(std::string_view name, ConversionAccount& account) {
  has_name_ = true;
  name_ = capped_name(name);
  // A name after the geometry still names the parts read before it.
  if (first_part_ >= account.parts.size()) return;
  const std::uint32_t slot = name_for_part(account);
  for (std::size_t i = first_part_; i < account.parts.size(); ++i) account.parts[i].name = slot;
}

void KmlParts::coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count,
                                std::uint64_t rejected, ConversionAccount& account) {
  if (count == 0) return;
  ++account.part_total;
  ++account.parts_of_shape[static_cast<std::size_t>(shape)];
  if (account.parts.size() >= ConversionAccount::max_kept_parts) {
    parts_full_ = true;
    return;
  }
  RecordPart part{first, count, rejected, shape, RecordPart::no_name};
  if (in_placemark) {
    if (first_part_ > account.parts.size()) first_part_ = account.parts.size();
    part.name = name_for_part(account);
  }
  reserve_once(account.parts);
  account.parts.push_back(part);
}

}  // namespace quorvela
