#include "convert/account/account_recorder.h"

#include <algorithm>

#include "convert/text/utf8.h"

namespace quorvela {
namespace {

CollectedResult collected(ReadResult read, AccountRecorder& recorder) {
  if (!read) return unexpected(std::move(read).error());
  CollectedPoints points{std::move(*read), recorder.take()};
  points.account.records = points.point_count();
  return points;
}

}  // namespace

// Tuples are passed over only inside coordinates texts, so those since the last text are
// this one's.
void AccountRecorder::coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count) {
  const std::uint64_t rejected = account_.passed.count - passed_before_text_;
  passed_before_text_ = account_.passed.count;
  parts_.coordinates_read(shape, in_placemark, first, count, rejected, account_);
}

// The part just read is the last kept one unless the account keeps no more.
void AccountRecorder::other_shape_element(std::string_view element) {
  if (account_.parts.empty() || account_.parts.size() != account_.part_total) return;
  account_.parts.back().element = element_index(element);
}

// Element names are few (LatLonQuad, a lone LinearRing, a model's Location), so a search will do.
std::uint16_t AccountRecorder::element_index(std::string_view element) {
  if (element.empty() || !is_valid_utf8(element)) return RecordPart::no_element;
  const std::string name = capped_text(element);
  const auto found = std::find(account_.elements.begin(), account_.elements.end(), name);
  if (found != account_.elements.end()) return static_cast<std::uint16_t>(found - account_.elements.begin());
  if (account_.elements.size() >= ConversionAccount::max_kept_elements) return RecordPart::no_element;
  account_.elements.push_back(name);
  return static_cast<std::uint16_t>(account_.elements.size() - 1);
}

void AccountRecorder::placemark_name(std::string_view name) {
  parts_.take_name(name, account_);
  if (track_name_awaited_) {
    account_.kml.tracks.text = capped_text(name);
    track_name_awaited_ = false;
  }
}

// The first track is named after its Placemark, whose name may also come after it.
void AccountRecorder::track_begins(std::uint64_t line, bool in_placemark) {
  if (!account_.kml.tracks.count_one()) return;
  account_.kml.tracks.keep(line, in_placemark ? parts_.current_name(account_) : std::string_view());
  track_name_awaited_ = in_placemark && account_.kml.tracks.text.empty();
}

void AccountRecorder::unknown_type(std::string_view type, std::uint64_t line) {
  UnknownTypes& unknown = account_.unknown_types;
  if (unknown.count++ != 0) return;
  unknown.first_type = capped_text(type);
  unknown.first_line = line;
}

CollectedResult read_with_account(InputReader read, ByteSource& source, std::uint64_t input_size) {
  AccountRecorder recorder;
  return collected(read(source, recorder, input_size), recorder);
}

CollectedResult read_with_account(RandomAccessReader read, RandomAccessSource& source) {
  AccountRecorder recorder;
  return collected(read(source, recorder), recorder);
}

}  // namespace quorvela
