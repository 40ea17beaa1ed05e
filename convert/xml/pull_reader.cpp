// Every token is copied into the caller's buffer segment by segment while it is scanned, so a
// token may be split by refills anywhere and each byte is scanned once, however long the token.
// Only the short look-aheads after "<" ("<![CDATA[" at most) move the unread tail to the front
// of the window and refill, as Lua's ZIO does.
#include "convert/xml/pull_reader.h"

#include <array>
#include <bit>
#include <cstring>

#include "convert/text/ascii.h"
#include "convert/text/byte_classes.h"
#include "convert/text/byte_scan.h"
#include "convert/text/utf8.h"
#include "convert/text/white_space.h"
#include "convert/xml/declaration.h"

namespace quorvela {
namespace {

// Byte classes for the byte-at-a-time scans that stop at more than one byte.
enum : unsigned char {
  white_space_class = 1,  // markup white space: where a tag's name ends
  doctype_stop_class = 4, // "<" and ">", counted in pairs inside a document type
};

constexpr ByteClasses byte_classes([](unsigned char c) -> unsigned char {
  return (is_xml_white_space(c) ? white_space_class : 0) | (c == '<' || c == '>' ? doctype_stop_class : 0);
});

// is_xml_white_space in one lookup, for the scans of names.
constexpr bool is_space(char c) { return byte_classes.has(c, white_space_class); }

// Names that are not well-formed UTF-8 are shown as empty.
std::string shown_name(std::string_view name) { return is_valid_utf8(name) ? std::string(name) : std::string(); }

XmlEvent event_of(XmlEventKind kind, std::string_view content) { return XmlEvent{kind, {}, content, {}, true}; }

// An event without quotes, written into the caller's field by field: a whole XmlEvent built on
// the stack and copied is stored in pieces and loaded in wider ones, which stalls the load
// until the stores are done, for every event read in place.
void set_event(XmlEvent& event, XmlEventKind kind, std::string_view name, std::string_view content) {
  event.kind = kind;
  event.name = name;
  event.content = content;
  event.quotes = {};
  event.all_quotes = true;
}

// "<" and ">" differ only in the bit 0x02, so one compare of the bytes with it set finds both:
// the tag scans find a "<" before the tag's end (a tag left unclosed running into the next) at
// the cost of one OR per block.
constexpr char angle_bit_bytes[scan::block_size] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// "/>" as the two bytes in memory, whatever the host's byte order.
constexpr std::uint16_t slash_gt = std::bit_cast<std::uint16_t>(std::array<char, 2>{'/', '>'});

scan::SpanMask span_angles(const scan::Span& span) {
  const scan::Block bit = scan::load(angle_bit_bytes);
  return scan::span_mask(span, [bit](scan::Block b) { return scan::mask_of(scan::marks_equal(scan::either(b, bit), '>')); });
}

}  // namespace

XmlPullReader::XmlPullReader(ByteSource& source, XmlPlaces places)
    : source_(&source),
      storage_(std::make_unique<char[]>(1 + read_buffer_size + 1 + scan::block_size)),
      window_(storage_.get() + 1),
      places_(places) {
  storage_[0] = 0;
  window_[0] = '>';
}

XmlError XmlPullReader::failure(XmlErrorKind kind) const {
  XmlError error;
  error.kind = kind;
  error.offset = dropped_bytes_ + pos_;
  return error;
}

XmlError XmlPullReader::eof_or_io(Fill fill, XmlErrorKind eof_error) const {
  if (fill != Fill::failed) return failure(eof_error);
  if (utf16_failed()) {
    const bool odd = utf16_->fault() == Utf16Source::Fault::odd_byte;
    XmlError error = failure(odd ? XmlErrorKind::utf16_odd_byte : XmlErrorKind::utf16_unpaired_surrogate);
    error.code_unit = utf16_->fault_unit();
    return error;
  }
  XmlError error = failure(XmlErrorKind::io);
  error.os_error = last_os_error_;
  return error;
}

TextPlace XmlPullReader::place() const {
  // The bytes of the window are all those served before the fault.
  const std::string_view read(window_, utf16_failed() ? end_ : pos_);
  if (places_ == XmlPlaces::lines) return {dropped_end_.line + count_line_feeds(read), 0};
  return place_after(dropped_end_, read);
}

std::uint64_t XmlPullReader::column_at(std::size_t index) const {
  if (places_ == XmlPlaces::lines) return 0;
  const std::string_view before(window_, index);
  const std::size_t line_start = after_last_line_feed(before);
  if (line_start == std::string_view::npos) return dropped_end_.column + count_characters(before);
  return 1 + count_characters(before.substr(line_start));
}

void XmlPullReader::place_error_at(std::uint64_t column, std::string_view read) {
  error_place_ = TextPlace{place().line - count_line_feeds(read), column};
  error_placed_ = true;
}

TextPlace XmlPullReader::place_in_tag(const XmlEvent& tag, std::size_t offset) const {
  const char* const base = window_;
  const auto at = reinterpret_cast<std::uintptr_t>(tag.name.data());
  if (at >= reinterpret_cast<std::uintptr_t>(base) && at < reinterpret_cast<std::uintptr_t>(base + end_)) {
    const std::string_view before(base, static_cast<std::size_t>(tag.name.data() - base) + offset);
    if (places_ == XmlPlaces::lines) return {dropped_end_.line + count_line_feeds(before), 0};
    return place_after(dropped_end_, before);
  }
  // Gathered across refills into the caller's buffer, which holds the tag but for "<" and ">".
  const std::size_t size = static_cast<std::size_t>(tag.content.data() + tag.content.size() - tag.name.data());
  const std::string_view bytes(tag.name.data(), size);
  const TextPlace name_start{place().line - count_line_feeds(bytes), gathered_tag_column_ + 1};
  const std::string_view before = bytes.substr(0, offset);
  if (places_ == XmlPlaces::lines) return {name_start.line + count_line_feeds(before), 0};
  return place_after(name_start, before);
}

// Once per refill, over bytes read already: the lines are counted at no cost to the scans.
void XmlPullReader::note_dropped(std::size_t n) {
  const std::string_view dropped(window_, n);
  dropped_bytes_ += n;
  if (places_ == XmlPlaces::lines) {
    dropped_end_.line += count_line_feeds(dropped);
  } else {
    dropped_end_ = place_after(dropped_end_, dropped);
  }
}

// Only at the start, before anything has been taken from the window. The UTF-8 form keeps the
// byte order mark, which the start then skips as it skips any UTF-8 one.
XmlPullReader::Fill XmlPullReader::read_as_utf16(Utf16Order order) {
  const std::string_view started(window_ + pos_, available());
  utf16_ = std::make_unique<Utf16Source>(*source_, order, started, source_ended_);
  source_ = utf16_.get();
  pos_ = end_ = 0;
  source_ended_ = false;
  return ensure(3);
}

XmlPullReader::Fill XmlPullReader::refill() {
  note_dropped(end_);
  pos_ = end_ = 0;
  return ensure(1);
}

XmlPullReader::Fill XmlPullReader::ensure(std::size_t n) {
  // The usual case: nothing to read, and the sentinel still stands where the last fill put it
  // (only fill_to writes into the window).
  if (available() >= n) return Fill::more;
  const Fill fill = fill_to(n);
  window_[end_] = '>';  // the sentinel after the unread bytes; see read_start_tag
  return fill;
}

XmlPullReader::Fill XmlPullReader::fill_to(std::size_t n) {
  while (available() < n) {
    if (source_ended_) return Fill::end;
    if (pos_ != 0) {
      note_dropped(pos_);
      std::memmove(window_, window_ + pos_, available());
      end_ -= pos_;
      pos_ = 0;
    }
    auto got = source_->read({reinterpret_cast<std::byte*>(window_) + end_, read_buffer_size - end_});
    if (!got) {
      last_os_error_ = got.error();
      return Fill::failed;
    }
    if (*got == 0) {
      source_ended_ = true;  // a source is not asked again once it has ended
      return Fill::end;
    }
    end_ += *got;
  }
  return Fill::more;
}

Expected<XmlEvent, XmlError> XmlPullReader::read_event(std::string& buffer) {
  buffer.clear();
  if (finished_) return XmlEvent{};
  auto event = next_event(buffer);
  if (!event || event->kind == XmlEventKind::end_of_file) finished_ = true;
  return event;
}

// The first bytes show UTF-16 or a UTF-8 byte order mark, and then they decide the encoding;
// without either, a declaration as the first event may name another.
Expected<XmlEvent, XmlError> XmlPullReader::first_event(std::string& out) {
  Fill fill = ensure(utf16_signature_size);
  if (fill == Fill::failed) return unexpected(eof_or_io(fill, XmlErrorKind::io));
  at_start_ = false;
  bool marked = false;
  if (const auto order = utf16_order_at_start(std::string_view(window_ + pos_, available()))) {
    fill = read_as_utf16(*order);
    if (fill == Fill::failed) return unexpected(eof_or_io(fill, XmlErrorKind::io));
    marked = true;
  }
  if (available() >= 3 && std::memcmp(window_ + pos_, "\xEF\xBB\xBF", 3) == 0) {
    pos_ += 3;
    marked = true;
  }
  auto event = next_event(out);
  if (!marked && event && event->kind == XmlEventKind::declaration) {
    // A declaration that names no encoding says UTF-8.
    if (const std::string_view name = declared_encoding(event->content); !name.empty()) {
      text_encoding_ = text_encoding_named(name);
    }
  }
  return event;
}

Expected<XmlEvent, XmlError> XmlPullReader::next_event(std::string& out) {
  if (at_start_) return first_event(out);
  for (;;) {
    if (available() == 0) {
      const Fill fill = refill();
      if (fill == Fill::failed) return unexpected(eof_or_io(fill, XmlErrorKind::io));
      if (fill == Fill::end) break;
    }
    const char* const base = window_;
    if (base[pos_] == '<') {
      if (!out.empty()) break;  // the text ended just at a refill
      ++pos_;
      return read_markup(out);
    }
    // Text up to the next "<": white space before it is skipped, so none is ever copied.
    if (out.empty()) {
      pos_ = scan::skip_xml_white_space(base, end_, pos_);  // indentation runs, 16 bytes at a time
      if (pos_ == end_ || base[pos_] == '<') continue;  // markup right after them: no text to look for
    }
    const void* lt = std::memchr(base + pos_, '<', available());
    const std::size_t stop = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - base) : end_;
    out.append(base + pos_, stop - pos_);
    pos_ = stop;
    if (lt && !out.empty()) break;  // with nothing taken yet, the loop reads the markup
  }
  const std::string_view text = trim_xml_white_space_end(std::string_view(out));
  if (!text.empty()) return event_of(XmlEventKind::text, text);
  return XmlEvent{};  // only white space was left before the end of the input
}

Expected<XmlEvent, XmlError> XmlPullReader::read_markup(std::string& out) {
  const Fill fill = ensure(1);
  if (fill != Fill::more) {
    if (fill == Fill::end) {
      const TextPlace after = place();  // just after the "<"
      error_place_ = TextPlace{after.line, after.column == 0 ? 0 : after.column - 1};
      error_placed_ = true;
    }
    return unexpected(eof_or_io(fill, XmlErrorKind::eof_in_element));
  }
  switch (window_[pos_]) {
    case '!': ++pos_; return read_bang(out);
    case '?': ++pos_; return read_processing(out);
    case '/': ++pos_; return read_end_tag(out);
    default: return read_start_tag(out);
  }
}

Expected<XmlEvent, XmlError> XmlPullReader::read_bang(std::string& out) {
  Fill fill = ensure(1);
  if (fill != Fill::more) return unexpected(eof_or_io(fill, XmlErrorKind::eof_in_bang));
  const char first = window_[pos_];
  // How the markup must begin after "<!", and the error when it does not.
  std::string_view opening;
  XmlErrorKind error;
  if (first == '-') {
    opening = "--";
    error = XmlErrorKind::eof_in_comment;
  } else if (first == '[') {
    opening = "[CDATA[";
    error = XmlErrorKind::eof_in_cdata;
  } else if (first == 'D' || first == 'd') {
    opening = "DOCTYPE";
    error = XmlErrorKind::eof_in_doctype;
  } else {
    XmlError bad = failure(XmlErrorKind::bad_bang);
    bad.symbol = static_cast<unsigned char>(first);
    return unexpected(std::move(bad));
  }
  fill = ensure(opening.size());
  if (fill == Fill::failed) return unexpected(eof_or_io(fill, error));
  const std::string_view opened(window_ + pos_, fill == Fill::end ? 0 : opening.size());
  if (!equals_ignoring_ascii_case(opened, opening)) return unexpected(failure(error));
  pos_ += opening.size();
  if (first == '-') return read_delimited(out, '-', XmlEventKind::comment, error);
  if (first == '[') return read_delimited(out, ']', XmlEventKind::cdata, error);
  return read_doctype(out);
}

Expected<std::monostate, XmlError> XmlPullReader::append_through_gt(std::string& out, XmlErrorKind eof_error) {
  for (;;) {
    if (available() == 0) {
      const Fill fill = refill();
      if (fill != Fill::more) return unexpected(eof_or_io(fill, eof_error));
    }
    const char* const base = window_;
    const void* gt = std::memchr(base + pos_, '>', available());
    const std::size_t stop = gt ? static_cast<std::size_t>(static_cast<const char*>(gt) - base) : end_;
    out.append(base + pos_, stop - pos_);
    pos_ = stop;
    if (gt) {
      ++pos_;
      return std::monostate{};
    }
  }
}

// Comments and CDATA sections end at the first ">" that follows two of `last` ("-->", "]]>")
// inside the content, so the opening "--" never closes a comment ("<!-->" is not one).
Expected<XmlEvent, XmlError> XmlPullReader::read_delimited(std::string& out, char last, XmlEventKind kind,
                                                           XmlErrorKind eof_error) {
  for (;;) {
    auto appended = append_through_gt(out, eof_error);
    if (!appended) return unexpected(std::move(appended).error());
    const std::size_t n = out.size();
    if (n >= 2 && out[n - 1] == last && out[n - 2] == last) {
      return event_of(kind, std::string_view(out).substr(0, n - 2));
    }
    out.push_back('>');
  }
}

Expected<XmlEvent, XmlError> XmlPullReader::read_doctype(std::string& out) {
  std::size_t depth = 0;  // "<" ... ">" pairs open inside the declaration
  for (;;) {
    if (available() == 0) {
      const Fill fill = refill();
      if (fill != Fill::more) return unexpected(eof_or_io(fill, XmlErrorKind::eof_in_doctype));
    }
    const char* const base = window_;
    std::size_t i = pos_;
    while (i != end_ && !byte_classes.has(base[i], doctype_stop_class)) ++i;
    out.append(base + pos_, i - pos_);
    pos_ = i;
    if (i == end_) continue;
    const char stop = base[pos_++];
    if (stop == '<') {
      ++depth;
    } else if (depth != 0) {
      --depth;
    } else {
      const std::string_view content = trim_xml_white_space(out);
      if (content.empty()) return unexpected(failure(XmlErrorKind::empty_doctype));
      return event_of(XmlEventKind::doctype, content);
    }
    out.push_back(stop);
  }
}

// "<?" up to the next ">": a declaration when its target is "xml", else a processing instruction.
Expected<XmlEvent, XmlError> XmlPullReader::read_processing(std::string& out) {
  auto appended = append_through_gt(out, XmlErrorKind::eof_in_declaration);
  if (!appended) return unexpected(std::move(appended).error());
  if (out.size() < 2 || out.back() != '?') return unexpected(failure(XmlErrorKind::eof_in_declaration));
  const std::string_view content = std::string_view(out).substr(0, out.size() - 1);
  const bool declaration =
      content.substr(0, 3) == "xml" && (content.size() == 3 || is_xml_white_space(content[3]));
  return event_of(declaration ? XmlEventKind::declaration : XmlEventKind::processing_instruction, content);
}

Expected<XmlEvent, XmlError> XmlPullReader::read_end_tag(std::string& out) {
  std::string_view tag;
  const char* const base = window_;
  const std::size_t name_at = pos_;
  std::uint64_t name_column = 0;  // of a tag gathered across refills
  if (const void* gt = std::memchr(base + pos_, '>', available())) {
    // The whole tag is in the window: it is handed out in place.
    const auto stop = static_cast<std::size_t>(static_cast<const char*>(gt) - base);
    tag = std::string_view(base + pos_, stop - pos_);
    pos_ = stop + 1;
  } else {
    name_column = column_at(pos_);
    auto appended = append_through_gt(out, XmlErrorKind::eof_in_element);
    if (!appended) return unexpected(std::move(appended).error());
    tag = out;
  }
  const std::string_view name = trim_xml_white_space_end(tag);
  const std::string_view open = open_starts_.empty()
                                    ? std::string_view()
                                    : std::string_view(open_names_).substr(open_starts_.back());
  if (open_starts_.empty() || open != name) {
    XmlError error = failure(XmlErrorKind::end_tag_mismatch);
    if (tag.data() == base + name_at) {
      error_place_ = places_ == XmlPlaces::lines
                         ? TextPlace{dropped_end_.line + count_line_feeds(std::string_view(base, name_at)), 0}
                         : place_after(dropped_end_, std::string_view(base, name_at));
      error_placed_ = true;
    } else {
      place_error_at(name_column, std::string_view(out).substr(0));
    }
    error.expected_name = shown_name(open);
    error.found_name = shown_name(name);
    return unexpected(std::move(error));
  }
  open_names_.resize(open_starts_.back());
  open_starts_.pop_back();
  return XmlEvent{XmlEventKind::end_tag, name, {}, {}, true};
}

bool XmlPullReader::read_tag_in_place(XmlEvent& event) {
  if (finished_ || at_start_) return false;
  const char* const base = window_;
  pos_ = scan::skip_xml_white_space(base, end_, pos_);  // what next_event skips before markup too
  if (available() < 2 || base[pos_] != '<') return false;
  const char first = base[pos_ + 1];
  if (first == '!' || first == '?' || first == '/') return false;
  ++pos_;
  char quote = 0;
  if (tag_in_window(event, quote)) return true;
  --pos_;  // back to the "<": read_event gathers the tag across the refill
  return false;
}

bool XmlPullReader::read_in_place(XmlEvent& event) {
  if (finished_ || at_start_) return false;
  return next_in_place(event);
}

// Texts count for nothing here, so the scan goes from "<" to "<" without looking at them.
bool XmlPullReader::skip_element_in_place() {
  const std::size_t depth = open_starts_.size();
  if (depth == 0 || finished_ || at_start_) return false;
  const char* const base = window_;
  XmlEvent event;  // the events read, unread: inlined, their making is left out
  for (;;) {
    std::size_t lt = pos_;
    for (;;) {  // the blocks loaded stand at unread bytes; a "<" past the window is no "<"
      const scan::Mask lts = scan::equal(scan::load(base + lt), '<');
      if (lts != 0) {
        lt += scan::first_bit(lts);
        break;
      }
      lt += scan::block_size;
      if (lt >= end_) return false;
    }
    if (lt + 1 >= end_) return false;
    pos_ = lt;  // just after a text or white space: where read_in_place leaves it too
    const char first = base[pos_ + 1];
    if (first == '/') {
      if (!end_tag_in_window(event)) return false;
      if (open_starts_.size() < depth) return true;
      continue;
    }
    if (first == '!' || first == '?') return false;
    ++pos_;
    if (plain_tag_in_block(event)) continue;
    char quote = 0;
    if (tag_in_window(event, quote)) continue;
    --pos_;  // back to the "<"
    return false;
  }
}

// read_in_place's reading, inlined into its two callers.
[[gnu::always_inline]] inline bool XmlPullReader::next_in_place(XmlEvent& event) {
  const char* const base = window_;
  pos_ = scan::skip_xml_white_space(base, end_, pos_);  // as next_event skips it before text or markup
  if (pos_ == end_) return false;
  if (base[pos_] != '<') return text_in_window(event);
  if (available() < 2) return false;
  const char first = base[pos_ + 1];
  if (first == '/') return end_tag_in_window(event);
  if (first == '!' || first == '?') return false;
  ++pos_;
  if (plain_tag_in_block(event)) return true;
  char quote = 0;
  if (tag_in_window(event, quote)) return true;
  --pos_;  // back to the "<": read_event gathers the tag across the refill
  return false;
}

// The text from pos_ (not white space) up to the next "<", when that is in the window: the
// text next_event would gather, trimmed at its end as it trims it. A short text's "<" is found
// in its first block; the window's bytes past its end may hold anything, "<" included.
[[gnu::always_inline]] inline bool XmlPullReader::text_in_window(XmlEvent& event) {
  const char* const base = window_;
  std::size_t stop;
  if (const scan::Mask lts = scan::equal(scan::load(base + pos_), '<'); lts != 0) {
    stop = pos_ + scan::first_bit(lts);
    if (stop >= end_) return false;
  } else {
    const void* lt = std::memchr(base + pos_, '<', available());
    if (lt == nullptr) return false;
    stop = static_cast<std::size_t>(static_cast<const char*>(lt) - base);
  }
  set_event(event, XmlEventKind::text, {}, trim_xml_white_space_end(std::string_view(base + pos_, stop - pos_)));
  pos_ = stop;
  return true;
}

// The end tag from the "<" at pos_, when its ">" is in the window and its name is the
// innermost open element's: read_end_tag's event. Any other end tag is left to read_end_tag.
[[gnu::always_inline]] inline bool XmlPullReader::end_tag_in_window(XmlEvent& event) {
  const char* const base = window_;
  const std::size_t name_at = pos_ + 2;
  std::size_t stop;
  // The sentinel ">" after the unread bytes stops the block's search at the window's end.
  if (const scan::Mask gts = scan::equal(scan::load(base + name_at), '>'); gts != 0) {
    stop = name_at + scan::first_bit(gts);
    if (stop >= end_) return false;
  } else {
    const void* gt = std::memchr(base + name_at, '>', end_ - name_at);
    if (gt == nullptr) return false;
    stop = static_cast<std::size_t>(static_cast<const char*>(gt) - base);
  }
  if (open_starts_.empty()) return false;
  const std::string_view name = trim_xml_white_space_end(std::string_view(base + name_at, stop - name_at));
  const std::size_t open_at = open_starts_.back();
  // Names are short: a loop is cheaper than a call of memcmp.
  if (open_names_.size() - open_at != name.size()) return false;
  const char* const open = open_names_.data() + open_at;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (open[i] != name[i]) return false;
  }
  open_names_.resize(open_at);
  open_starts_.pop_back();
  pos_ = stop + 1;
  set_event(event, XmlEventKind::end_tag, name, {});
  return true;
}

// A tag from pos_ whose ">" is the first of its first block's ">", "<" and quotes, and stands
// in the window: a tag without values such as "<ele>" or "<time>", taken from one block's
// masks. It is the event tag_event gives for the tag, which holds no quote.
[[gnu::always_inline]] inline bool XmlPullReader::plain_tag_in_block(XmlEvent& event) {
  const char* const p = window_ + pos_;
  const scan::Block block = scan::load(p);
  const scan::Block angle_bit = scan::load(angle_bit_bytes);
  const scan::Mask stops = scan::mask_of(scan::either(scan::marks_equal(scan::either(block, angle_bit), '>'),
                                                      scan::either(scan::marks_equal(block, '"'), scan::marks_equal(block, '\''))));
  if (stops == 0) return false;
  const unsigned end = scan::first_bit(stops);
  if (end >= available() || p[end] != '>') return false;
  const bool self_closing = end != 0 && p[end - 1] == '/';
  const unsigned size = end - (self_closing ? 1 : 0);
  const unsigned name_end = scan::first_bit(scan::xml_white_space(block) | (scan::Mask{1} << size));
  const std::string_view name(p, name_end);
  if (!self_closing) {
    open_starts_.push_back(open_names_.size());
    // Byte by byte: GCC makes the append of a name this short a "rep movsb", slow to start.
    for (const char c : name) open_names_.push_back(c);
  }
  pos_ += end + 1;
  set_event(event, self_closing ? XmlEventKind::empty_element : XmlEventKind::start_tag, name,
            std::string_view(p + name_end, size - name_end));
  return true;
}

// Up to the first ">" outside quotes; a "/" just before it makes the tag self-closing. The
// window always holds a ">" just after its unread bytes, so the scans below stop at the end
// of the window without a bounds check of their own.
Expected<XmlEvent, XmlError> XmlPullReader::read_start_tag(std::string& out) {
  XmlEvent event;
  char quote = 0;  // the quote that opened the value being read, or 0 outside values
  if (tag_in_window(event, quote)) return event;
  // The tag crosses the end of the window: it is gathered in the event buffer, and the scan
  // goes on after each refill with the quote state it had reached. Its "<" is just before pos_,
  // or was the last byte dropped when the window moved.
  gathered_tag_column_ = pos_ != 0 ? column_at(pos_ - 1) : (dropped_end_.column == 0 ? 0 : dropped_end_.column - 1);
  for (;;) {
    out.append(window_ + pos_, end_ - pos_);
    pos_ = end_;
    const Fill fill = refill();
    if (fill == Fill::end) place_error_at(gathered_tag_column_, out);
    if (fill != Fill::more) return unexpected(eof_or_io(fill, XmlErrorKind::eof_in_element));
    const char* const window = window_;
    const char* const stop = find_tag_end(window + pos_, quote, out.size());
    const auto stop_at = static_cast<std::size_t>(stop - window);
    out.append(window + pos_, stop_at - pos_);
    pos_ = stop_at;
    if (stop_at != end_) break;
  }
  ++pos_;
  return tag_event(out);
}

// The tag from pos_ when its end lies in the window; otherwise false, with pos_ unmoved and
// the scan's quote state at the window's end in quote and quotes_. Inlined, with tag_in_span,
// into its callers: a caller reading one tag per call is spared two calls per tag.
[[gnu::always_inline]] inline bool XmlPullReader::tag_in_window(XmlEvent& event, char& quote) {
  quote_total_ = 0;
  tag_holds_lt_ = false;
  std::size_t scanned = 0;  // bytes of the tag whose quotes are noted already
  if (available() >= scan::span_size) {
    const SpanTag got = tag_in_span(event, quote);
    if (got == SpanTag::read) return true;
    if (got == SpanTag::longer) scanned = scan::span_size;
  }
  const char* const base = window_;
  const char* const p = find_tag_end(base + pos_ + scanned, quote, scanned);
  if (p == base + end_) return false;
  const std::string_view tag(base + pos_, static_cast<std::size_t>(p - (base + pos_)));  // in place
  pos_ = static_cast<std::size_t>(p - base) + 1;
  event = tag_event(tag);
  return true;
}

// The event of a whole tag (without its "<" and ">") whose quotes quotes_ holds.
XmlEvent XmlPullReader::tag_event(std::string_view tag) {
  const bool self_closing = !tag.empty() && tag.back() == '/';
  if (self_closing) tag.remove_suffix(1);
  std::size_t name_end = 0;
  while (name_end != tag.size() && !is_space(tag[name_end])) ++name_end;
  const std::string_view name = tag.substr(0, name_end);
  if (!self_closing) {
    open_starts_.push_back(open_names_.size());
    open_names_.append(name);
  }
  XmlEvent event{self_closing ? XmlEventKind::empty_element : XmlEventKind::start_tag, name, tag.substr(name_end), {}, true};
  const std::size_t kept = quote_total_ < max_kept_quotes ? quote_total_ : max_kept_quotes;
  if (tag_holds_lt_ || (kept != 0 && quotes_[0] < name_end)) {
    // A quote inside the name: the pairs would not be values. A "<" among the attributes: the
    // caller is to look at the tag whole.
    event.all_quotes = false;
  } else {
    for (std::size_t i = 0; i < kept; ++i) quotes_[i] -= name_end;
    event.quotes = std::span<const std::size_t>(quotes_.data(), kept);
    event.all_quotes = quote_total_ <= max_kept_quotes;
  }
  return event;
}

// A tag whose end lies in the 64 bytes from pos_ (all of them unread bytes of the window),
// taken from the masks of those bytes with no loop over them: the same event as the scan above
// gives. Up to the first ">" outside quotes, the quotes of one kind alternate opening and
// closing as long as no quote of the other kind stands before that ">", so the parity of the
// quotes seen tells which ">" bytes are inside values. Tags longer than the span, and tags
// with both kinds of quote, are left to the scan (a longer one after its first span, when
// that holds no single quote).
[[gnu::always_inline]] inline XmlPullReader::SpanTag XmlPullReader::tag_in_span(XmlEvent& event, char& quote) {
  const char* const p = window_ + pos_;
  const scan::Span span = scan::load_span(p);
  const scan::SpanMask angles = span_angles(span);
  scan::SpanMask quotes = scan::span_equal(span, '"');
  const scan::SpanMask inside = scan::prefix_xor(quotes);
  scan::SpanMask ends = angles & ~inside;
  const bool singles_in_span = scan::span_has(span, '\'');  // seldom: most tags hold no single quote
  if (ends == 0) {
    if (singles_in_span) return SpanTag::other;
    // A longer tag quoted with double quotes only so far: its quotes here are noted, and the
    // scan goes on after the span with the quote state the parity gives.
    std::size_t count = 0;
    for (; quotes != 0 && count < max_kept_quotes; quotes &= quotes - 1) quotes_[count++] = scan::first_span_bit(quotes);
    // popcount is a library call without POPCNT, which x86-64's baseline lacks: only for the
    // quotes past the kept ones, seldom any.
    quote_total_ = count;
    if (quotes != 0) quote_total_ += static_cast<std::size_t>(std::popcount(quotes));
    quote = (inside >> (scan::span_size - 1)) != 0 ? '"' : 0;
    return SpanTag::longer;
  }
  unsigned end = scan::first_span_bit(ends);
  if (singles_in_span) {
    const scan::SpanMask singles = scan::span_equal(span, '\'');
    if ((singles & scan::below(end)) != 0) {  // perhaps a tag quoted with single quotes only
      ends = angles & ~scan::prefix_xor(singles);
      if (ends == 0) return SpanTag::other;
      end = scan::first_span_bit(ends);
      if ((quotes & scan::below(end)) != 0) return SpanTag::other;
      quotes = singles;
    }
  }
  // The byte before the end and the end, in one load: "/>" closes the tag itself, and a "<"
  // before any ">" (a tag left unclosed) is left to the scan, which marks such a tag. For an
  // empty tag the byte before p is its "<", or the one before the window when that begins at p.
  std::uint16_t tail;
  std::memcpy(&tail, p + end - 1, sizeof tail);
  const bool self_closing = tail == slash_gt;
  if (!self_closing && p[end] != '>') return SpanTag::other;
  const unsigned size = end - (self_closing ? 1 : 0);
  // The name ends at the first white space: nearly always in the first block.
  unsigned name_end = scan::first_bit(scan::xml_white_space(span.blocks[0]) | (scan::Mask{1} << scan::block_size));
  if (name_end >= size) {
    name_end = size;
  } else if (name_end == scan::block_size) {
    while (name_end != size && !is_space(p[name_end])) ++name_end;
  }
  const std::string_view name(p, name_end);
  if (!self_closing) {
    open_starts_.push_back(open_names_.size());
    open_names_.append(name);
  }
  pos_ += end + 1;
  event.kind = self_closing ? XmlEventKind::empty_element : XmlEventKind::start_tag;
  event.name = name;
  event.content = std::string_view(p + name_end, size - name_end);
  scan::SpanMask kept = quotes & scan::below(end);
  if ((kept & scan::below(name_end)) != 0) {
    event.quotes = {};  // the event may be the caller's last one: none of its quotes may stay
    event.all_quotes = false;  // a quote inside the name: the pairs would not be values
    return SpanTag::read;
  }
  // The first eight are noted without a branch per quote: the count varies from tag to tag, so
  // a loop's exit would be mispredicted. Past the last quote the slots get offsets nothing reads.
  constexpr std::size_t unrolled_quotes = 8;
  static_assert(unrolled_quotes <= max_kept_quotes);
  std::size_t count = 0;
  for (std::size_t i = 0; i < unrolled_quotes; ++i) {
    quotes_[i] = scan::first_span_bit(kept) - name_end;
    count += kept != 0 ? 1 : 0;
    kept &= kept - 1;
  }
  for (; kept != 0 && count < max_kept_quotes; kept &= kept - 1) quotes_[count++] = scan::first_span_bit(kept) - name_end;
  event.quotes = std::span<const std::size_t>(quotes_.data(), count);
  event.all_quotes = kept == 0;
  return SpanTag::read;
}

// The ">" that ends the tag, or the end of the window (where the sentinel ">" stands) with
// `quote` telling whether a quoted value is still open there. Blocks of 16 bytes are classed
// at once, and their stop bytes (">" and the quotes) taken from the mask in order, so the
// bytes loaded past the sentinel are never looked at.
const char* XmlPullReader::find_tag_end(const char* p, char& quote, std::size_t tag_offset) {
  const char* const end = window_ + end_;
  const char* const origin = p;
  const scan::Block angle_bit = scan::load(angle_bit_bytes);
  char open = quote;  // locals, so that the loop keeps them in registers
  std::size_t count = quote_total_;
  for (;; p += scan::block_size) {
    const scan::Block block = scan::load(p);
    scan::Mask stops = scan::mask_of(scan::either(scan::marks_equal(scan::either(block, angle_bit), '>'),
                                                  scan::either(scan::marks_equal(block, '"'), scan::marks_equal(block, '\''))));
    while (stops != 0) {
      const char* const at = p + scan::first_bit(stops);
      stops &= stops - 1;
      const char c = *at;
      if (at == end || (open == 0 && c == '>')) {
        quote = open;
        quote_total_ = count;
        return at;
      }
      if (open == 0) {
        if (c == '<') {
          tag_holds_lt_ = true;  // outside the values: the tag ran on into the next one
          continue;
        }
        open = c;
      } else if (c == open) {
        open = 0;
      } else {
        continue;  // "<", ">" or the other quote inside a value is plain text
      }
      if (count < max_kept_quotes) quotes_[count] = tag_offset + static_cast<std::size_t>(at - origin);
      ++count;
    }
  }
}

}  // namespace quorvela
