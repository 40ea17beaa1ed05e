/*
 * Creates conversion errors whose text is complete from the start: each factory hands the
 * constructor a cause, a code and the finished message. Only system errors pass on a code; the
 * others pass 0.
 */
#include "convert/conversion_result.h"

namespace quorvela {

std::string os_error_text(platform::OsError error) {
  return platform::system_message(error.code) + " (os error " + std::to_string(error.code) + ")";
}

ConversionError ConversionError::from_os(platform::OsError error, std::string_view context) {
  // The context is joined directly to the system's text, so it must bring its own separator, as in
  // "input: ".
  return ConversionError(Cause::os, error.code, std::string(context) + os_error_text(error));
}

ConversionError ConversionError::write_zero() {
  return ConversionError(Cause::write_zero, 0, "failed to write whole buffer");
}

ConversionError ConversionError::from_float(FloatError error) {
  return ConversionError(error == FloatError::empty ? Cause::float_empty : Cause::float_invalid, 0,
                         float_error_text(error));
}

ConversionError ConversionError::from_reader(std::string text) {
  // The reader's text becomes the message unchanged.
  return ConversionError(Cause::reader, 0, std::move(text));
}

}  // namespace quorvela
