#include "convert/account/account_recorder.h"

namespace quorvela {
namespace {

CollectedResult collected(ReadResult read, AccountRecorder& recorder) {
  if (!read) return unexpected(std::move(read).error());
  return CollectedPoints{std::move(*read), recorder.take()};
}

}  // namespace

// Tuples are passed over only inside coordinates texts, so those since the last text are
// this one's.
void AccountRecorder::coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count) {
  const std::uint64_t rejected = account_.passed.count - passed_before_text_;
  passed_before_text_ = account_.passed.count;
  parts_.coordinates_read(shape, in_placemark, first, count, rejected, account_);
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
