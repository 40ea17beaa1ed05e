// Why the XML pull reader (convert/xml/pull_reader.h) stopped.
#pragma once

#include <cstdint>
#include <string>

#include "convert/platform/file.h"

namespace quorvela {

enum class XmlErrorKind {
  io,                  // the byte source failed
  eof_in_bang,         // "<!" at the end of the input
  eof_in_cdata,        // not "<![CDATA[", or no "]]>"
  eof_in_comment,      // not "<!--", or no "-->"
  eof_in_doctype,      // not "<!DOCTYPE", or no closing ">"
  eof_in_declaration,  // "<?...>" not ending in "?>", or no ">"
  eof_in_element,      // a start or end tag (or a lone "<") cut off by the end of the input
  end_tag_mismatch,    // an end tag that does not close the innermost open element
  bad_bang,            // "<!" followed by anything but "-", "[", "D", "d"
  empty_doctype,       // "<!DOCTYPE" with only white space before its ">"
  utf16_unpaired_surrogate,  // a UTF-16 input with half of a surrogate pair alone
  utf16_odd_byte,            // a UTF-16 input ending halfway through a unit
};

// Its text is xml_error_text's (convert/conversion_error.h).
struct XmlError {
  XmlErrorKind kind = XmlErrorKind::io;
  std::uint64_t offset = 0;      // where in the input it was found: the byte the reader stood at
  platform::OsError os_error{};  // io
  std::string expected_name;     // end_tag_mismatch: the open element ("" when none was open)
  std::string found_name;        // end_tag_mismatch: the name in the end tag
  unsigned char symbol = 0;      // bad_bang: the byte after "<!"
  std::uint16_t code_unit = 0;   // utf16_unpaired_surrogate: the surrogate

  bool is_io() const { return kind == XmlErrorKind::io; }
};

}  // namespace quorvela
