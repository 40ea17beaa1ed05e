// A streaming XML pull reader over a ByteSource: one event per call, read into a caller-owned
// buffer through a fixed 8,192-byte window. Self-closing tags are not expanded, text is trimmed
// of space/tab/CR/LF, end-tag names are checked against the open elements, comments are not
// checked for "--". After an error or the end of the input every read reports end of file.
// An input whose first bytes show UTF-16 is read as its UTF-8 form.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/expected.h"
#include "convert/platform/file.h"
#include "convert/text/line_feeds.h"
#include "convert/text/single_byte.h"
#include "convert/utf16_source.h"
#include "convert/xml/xml_error.h"

namespace quorvela {

enum class XmlEventKind {
  start_tag,
  end_tag,
  empty_element,
  text,
  cdata,
  comment,
  declaration,
  processing_instruction,
  doctype,
  end_of_file,
};

// Views into the event buffer handed to read_event, or into the reader's own window when a tag
// lies wholly inside it (so tags are not copied); valid until the next read_event or until that
// buffer changes.
struct XmlEvent {
  XmlEventKind kind = XmlEventKind::end_of_file;
  // Start tag, end tag, empty element: the qualified name as raw bytes.
  std::string_view name;
  // Start tag, empty element: the bytes after the name (the attributes, unparsed).
  // Text: the trimmed raw text. CDATA, comment, declaration, processing instruction,
  // document type: the bytes inside the markup.
  std::string_view content;
  // Start tag, empty element: where the quotes that open and close the attribute values stand,
  // as offsets into `content`, in pairs (open, close), as the reader found them while looking
  // for the tag's end; so a caller can take the values without scanning the tag again. Only the
  // first max_kept_quotes are kept; all_quotes says whether these are all of them (it is false,
  // and `quotes` empty, when the name itself holds a quote, or when a "<" stands outside the
  // values: a tag left unclosed that ran on into the next, which the caller is to look at whole).
  std::span<const std::size_t> quotes;
  bool all_quotes = true;
};

// What place() reports: a reader that never asks for a column spares the count of characters
// since the last line feed at every refill (a long line makes that count as long as the line).
enum class XmlPlaces { lines_and_columns, lines };

class XmlPullReader {
 public:
  static constexpr std::size_t max_kept_quotes = 16;

  explicit XmlPullReader(ByteSource& source, XmlPlaces places = XmlPlaces::lines_and_columns);

  // Clears the buffer, reads the next event into it and returns views into it.
  Expected<XmlEvent, XmlError> read_event(std::string& buffer);

  // When the next event is a start tag or an empty element lying whole in the window, after
  // nothing but white space: reads it into event (views into the window, valid until the next
  // read) and returns true; it is the event read_event would give, noted quotes included.
  // Otherwise returns false having read nothing but that white space, and read_event reads the
  // next event. A caller that takes most of its events this way is spared the general event's
  // making and checks.
  bool read_tag_in_place(XmlEvent& event);

  // read_tag_in_place for every event a document's body is mostly made of: when the next event
  // is a start tag, an empty element, an end tag closing the innermost open element, or a text,
  // lying whole in the window, reads it into event (views into the window, valid until the next
  // read) and returns true; it is the event read_event would give. Otherwise returns false
  // having read nothing but the white space before markup, and read_event reads the next event
  // (an end tag that does not match among them, so its error is read_event's own). For a
  // caller whose elements hold short texts, as a GPX track point's and a KML Placemark's do.
  bool read_in_place(XmlEvent& event);
  // The raw bytes of the text just read by read_in_place: its content and the white space after
  // it, up to where the reader stands; what read_event leaves in its buffer for the same text.
  std::string_view text_read_in_place(const XmlEvent& text) const {
    return std::string_view(text.content.data(), static_cast<std::size_t>(window_ + pos_ - text.content.data()));
  }

  // Reads in place, as read_in_place does, the events up to the end tag of the innermost open
  // element, that end tag included, and returns true; or stops before the first event that
  // read_in_place would not read and returns false, having read those before it (depth() tells
  // how far). For a caller to whom nothing inside an element counts: its bytes are checked all
  // the same, and its malformations are read_event's errors.
  bool skip_element_in_place();

  // Where the reader stands in the input: just after the last event read, or where the error
  // it returned was found. Counted from the window on each call, so for the few places noted.
  // With XmlPlaces::lines its column is 0. A UTF-16 input counts in characters all the same, and
  // a fault in its text stands just after the last good character.
  TextPlace place() const;

  // The encoding of the document's texts: UTF-8 (UTF-16 read as UTF-8 included) unless, with no
  // byte order mark, the first event is a declaration naming another. Known once the first event
  // is read. The reader itself takes the bytes as they are whatever it is.
  TextEncoding text_encoding() const { return text_encoding_; }

  // Where the malformation of the error last returned begins, as an XML processor places it:
  // a start tag that the end of the input cut off at its "<", an end tag that does not match at
  // its name; any other error where place() stands.
  TextPlace error_place() const { return error_placed_ ? error_place_ : place(); }

  // The place of the byte `offset` bytes after the "<" of the start tag or empty element just
  // read (offset 0 is the first byte of its name). For the few places noted: it counts the window.
  TextPlace place_in_tag(const XmlEvent& tag, std::size_t offset) const;

  // The open elements, outermost first: depth() of them, the innermost one last.
  std::size_t depth() const { return open_starts_.size(); }
  // Inline: the KML reader asks for the elements around every coordinates element.
  std::string_view open_element(std::size_t index) const {
    const std::size_t end = index + 1 < open_starts_.size() ? open_starts_[index + 1] : open_names_.size();
    return std::string_view(open_names_).substr(open_starts_[index], end - open_starts_[index]);
  }

 private:
  // The result of refilling: more bytes, the end of the input, or a failure of the source.
  enum class Fill { more, end, failed };

  Expected<XmlEvent, XmlError> first_event(std::string& out);
  Expected<XmlEvent, XmlError> next_event(std::string& out);
  Expected<XmlEvent, XmlError> read_markup(std::string& out);
  Expected<XmlEvent, XmlError> read_bang(std::string& out);
  Expected<XmlEvent, XmlError> read_delimited(std::string& out, char last, XmlEventKind kind,
                                              XmlErrorKind eof_error);
  Expected<XmlEvent, XmlError> read_doctype(std::string& out);
  Expected<XmlEvent, XmlError> read_processing(std::string& out);
  Expected<XmlEvent, XmlError> read_end_tag(std::string& out);
  Expected<XmlEvent, XmlError> read_start_tag(std::string& out);
  // The steps of reading a tag in place, for read_tag_in_place and read_start_tag (inline,
  // defined in the .cpp). tag_in_window: the tag from pos_ when its end lies in the window.
  // tag_in_span: its first step, a tag ending in the 64 bytes from pos_, read from their masks;
  // for a longer tag quoted with double quotes, it notes the quotes of those bytes instead.
  enum class SpanTag { read, longer, other };
  inline bool tag_in_window(XmlEvent& event, char& quote);
  inline SpanTag tag_in_span(XmlEvent& event, char& quote);
  XmlEvent tag_event(std::string_view tag);
  // The steps of read_in_place after the white space: the text from pos_ up to a "<" in the
  // window, the end tag after "</", and a tag without quotes ending in the 16 bytes after "<".
  inline bool next_in_place(XmlEvent& event);
  inline bool text_in_window(XmlEvent& event);
  inline bool end_tag_in_window(XmlEvent& event);
  inline bool plain_tag_in_block(XmlEvent& event);

  // Appends the bytes up to the next ">" to out and consumes the ">", refilling as needed; the
  // end of the input before it is eof_error, a failed read the read's error.
  Expected<std::monostate, XmlError> append_through_gt(std::string& out, XmlErrorKind eof_error);
  // Makes the window hold at least n unread bytes unless the input ends first (n <= 16), and
  // puts a ">" just after the unread bytes.
  Fill ensure(std::size_t n);
  // ensure() without the sentinel.
  Fill fill_to(std::size_t n);
  // The ">" ending the tag, scanning from p, or the end of the window; the quotes on the way are
  // noted at their offsets in the tag, p standing at offset tag_offset.
  const char* find_tag_end(const char* p, char& quote, std::size_t tag_offset);
  // Refills an exhausted window.
  Fill refill();
  std::size_t available() const { return end_ - pos_; }
  XmlError failure(XmlErrorKind kind) const;
  // The column of window_[index], for markup that may cross a refill: counted from the last line
  // feed before it in the window, or from the window's start; 0 with XmlPlaces::lines.
  std::uint64_t column_at(std::size_t index) const;
  // The markup from the byte at `column`, whose bytes read since then are `read`, is where the
  // error begins.
  void place_error_at(std::uint64_t column, std::string_view read);
  XmlError eof_or_io(Fill fill, XmlErrorKind eof_error) const;
  // Notes the lines of the first n bytes of the window, before they are dropped.
  void note_dropped(std::size_t n);
  // Puts the transcoding in front of the source, the window's bytes (the input's first) given
  // to it, and fills the window again.
  Fill read_as_utf16(Utf16Order order);
  bool utf16_failed() const { return utf16_ && utf16_->fault() != Utf16Source::Fault::none; }

  ByteSource* source_;
  std::unique_ptr<Utf16Source> utf16_;  // in front of the input when it is UTF-16
  // read_buffer_size bytes, one for the sentinel, and a block's worth that the 16-byte scans may
  // load past the sentinel (they never use those bytes).
  // One byte before the window too, so that a tag's last two bytes can be loaded at once even
  // when the window begins inside the tag (it is never "/").
  std::unique_ptr<char[]> storage_;
  char* window_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool source_ended_ = false;
  bool at_start_ = true;
  bool finished_ = false;
  platform::OsError last_os_error_{};
  XmlPlaces places_;
  TextEncoding text_encoding_ = TextEncoding::utf8;
  TextPlace dropped_end_;  // the place just after the bytes dropped from the window so far
  std::uint64_t dropped_bytes_ = 0;  // and their number
  // The quotes of the tag being read (offsets in the tag); quote_total_ counts them all.
  std::array<std::size_t, max_kept_quotes> quotes_{};
  std::size_t quote_total_ = 0;
  bool tag_holds_lt_ = false;  // a "<" outside the values of the tag being read
  // The column of the "<" of a tag being gathered across refills.
  std::uint64_t gathered_tag_column_ = 0;
  TextPlace error_place_;
  bool error_placed_ = false;
  // The open elements' names back to back; open_starts_ holds where each one begins. Flat, so
  // any depth costs no recursion and no allocation per element once grown.
  std::string open_names_;
  std::vector<std::size_t> open_starts_;
};

}  // namespace quorvela
