// The pull reader against expat, an independent XML parser. On every document that expat takes
// as well-formed, without a document type, the reader must read to the end without an error and
// give the same elements (start and end names, in order), the same texts once unescaped, and the
// same CDATA sections and comments. Where expat rejects the document the reader only has to
// finish: the other targets check what it does then.
//
// Intended differences, which the comparison allows for:
// - Texts are compared after trimming space, tab, CR and LF at both ends on both sides. The
//   reader trims the raw text before references are replaced, so a reference to white space at
//   either end ("&#32;x") survives its trim but not expat's; that is its rule, not a fault.
// - Line ends: expat turns CR LF and a lone CR into LF before it reports text, CDATA and
//   comments; the reader hands out the bytes as they are. They are normalised here first (the
//   raw text before it is unescaped, so a CR from "&#13;" stays a CR on both sides).
// - A character reference with more than 7 decimal or 6 hexadecimal digits (leading zeros, as
//   in "&#00000065;") is too long for the unescape, whose error texts are fixed that way; expat
//   takes it. Such a text is not compared.
// - A processing instruction ends at the first ">" for the reader, which then requires the "?"
//   before it, while expat reads on to "?>"; so a ">" inside one is an error for the reader.
//   Such documents are not compared.
// - UTF-16: both follow a byte order mark. Without one, expat takes any document with a NUL
//   among its first two bytes as UTF-16, even when told the input is UTF-8, the reader only one
//   that starts with "<" and a printable ASCII character in 2-byte units. What expat alone reads
//   as UTF-16 is not compared: a UTF-8 document cannot start so, since NUL is no XML character.
// - A document type: the reader passes over it whole and defines no entities, so documents
//   with one are not compared.
// What expat rejects and the reader takes, by design, never reaches the comparison: comments
// with "--" inside (not checked), elements still open at the end of the input (no error), and
// the reader's leniency with names, attributes, references outside the texts that are taken, a
// second root element, text outside the root, "<![cdata[" in other letter case and bytes that
// are not UTF-8.
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/text/utf16.h"
#include "convert/xml/pull_reader.h"
#include "convert/xml/unescape.h"
#include "fuzz/fuzz_check.h"

namespace {

using quorvela::XmlEventKind;
using quorvela::fuzz::require;

std::string_view trim(std::string_view text) {
  constexpr std::string_view space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// CR LF and a lone CR become LF, as an XML processor reports them.
std::string normalise_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// One event as both sides are compared: "start NAME", "end NAME", "text TEXT", "cdata TEXT",
// "comment TEXT".
using Events = std::vector<std::string>;

struct ExpatRun {
  Events events;
  std::string text;   // character data since the last markup
  std::string cdata;  // character data of the open CDATA section
  bool in_cdata = false;
  bool doctype = false;
  bool accepted = false;

  void flush_text() {
    const std::string_view trimmed = trim(text);
    if (!trimmed.empty()) events.push_back("text " + std::string(trimmed));
    text.clear();
  }
};

ExpatRun& run_of(void* data) { return *static_cast<ExpatRun*>(data); }

ExpatRun read_with_expat(std::string_view bytes) {
  ExpatRun run;
  // UTF-8 whatever the declaration says: the reader takes bytes as UTF-8 and honours none.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  require(parser != nullptr, "expat could not make a parser");
  XML_SetUserData(parser, &run);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char**) {
        ExpatRun& r = run_of(data);
        r.flush_text();
        r.events.push_back("start " + std::string(name));
      },
      [](void* data, const XML_Char* name) {
        ExpatRun& r = run_of(data);
        r.flush_text();
        r.events.push_back("end " + std::string(name));
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
    ExpatRun& r = run_of(data);
    (r.in_cdata ? r.cdata : r.text).append(s, static_cast<std::size_t>(len));
  });
  XML_SetCdataSectionHandler(
      parser,
      [](void* data) {
        ExpatRun& r = run_of(data);
        r.flush_text();
        r.in_cdata = true;
      },
      [](void* data) {
        ExpatRun& r = run_of(data);
        r.events.push_back("cdata " + r.cdata);
        r.cdata.clear();
        r.in_cdata = false;
      });
  XML_SetCommentHandler(parser, [](void* data, const XML_Char* text) {
    ExpatRun& r = run_of(data);
    r.flush_text();
    r.events.push_back("comment " + std::string(text));
  });
  XML_SetProcessingInstructionHandler(parser, [](void* data, const XML_Char*, const XML_Char*) {
    run_of(data).flush_text();
  });
  XML_SetStartDoctypeDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    run_of(data).doctype = true;
  });
  run.accepted = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
  run.flush_text();
  XML_ParserFree(parser);
  return run;
}

struct ReaderRun {
  Events events;
  bool ended = false;          // reached the end of the input without an error
  std::string error;           // the reader's error text, if any
  bool uncomparable = false;   // a text holds a reference longer than the unescape takes
  std::string unescape_error;  // the first text the unescape rejects otherwise, and why
  bool declaration_error = false;  // failed on a declaration or processing instruction
};

// Whether a processing instruction holds a ">" before its "?>" (see above).
bool has_gt_inside_processing_instruction(std::string_view bytes) {
  for (auto at = bytes.find("<?"); at != std::string_view::npos; at = bytes.find("<?", at + 2)) {
    const auto gt = bytes.find('>', at + 2);
    if (gt != std::string_view::npos && bytes[gt - 1] != '?') return true;
  }
  return false;
}

bool is_too_long_reference(const quorvela::UnescapeError& error) {
  return error.kind == quorvela::UnescapeErrorKind::decimal_too_long ||
         error.kind == quorvela::UnescapeErrorKind::hexadecimal_too_long;
}

ReaderRun read_with_pull_reader(std::string_view bytes) {
  ReaderRun run;
  quorvela::MemorySource source(bytes);
  quorvela::XmlPullReader reader(source);
  std::string buffer;
  std::string scratch;
  for (std::size_t count = 0;; ++count) {
    require(count <= bytes.size(), "more events than input bytes: the reader makes no progress");
    auto event = reader.read_event(buffer);
    if (!event) {
      run.error = xml_error_text(event.error());
      run.declaration_error = event.error().kind == quorvela::XmlErrorKind::eof_in_declaration;
      return run;
    }
    switch (event->kind) {
      case XmlEventKind::end_of_file: run.ended = true; return run;
      case XmlEventKind::start_tag: run.events.push_back("start " + std::string(event->name)); break;
      case XmlEventKind::end_tag: run.events.push_back("end " + std::string(event->name)); break;
      case XmlEventKind::empty_element:
        run.events.push_back("start " + std::string(event->name));
        run.events.push_back("end " + std::string(event->name));
        break;
      case XmlEventKind::text: {
        const std::string raw = normalise_line_ends(event->content);
        auto text = quorvela::unescape_xml_text(raw, scratch);
        if (!text) {
          if (is_too_long_reference(text.error())) {
            run.uncomparable = true;
          } else if (run.unescape_error.empty()) {
            run.unescape_error = raw + " -> " + unescape_error_text(text.error());
          }
          break;
        }
        const std::string_view trimmed = trim(*text);
        if (!trimmed.empty()) run.events.push_back("text " + std::string(trimmed));
        break;
      }
      case XmlEventKind::cdata: run.events.push_back("cdata " + normalise_line_ends(event->content)); break;
      case XmlEventKind::comment: run.events.push_back("comment " + normalise_line_ends(event->content)); break;
      case XmlEventKind::declaration:
      case XmlEventKind::processing_instruction:
      case XmlEventKind::doctype: break;
    }
  }
}

std::string first_difference(const Events& ours, const Events& theirs) {
  std::size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  const auto at = [i](const Events& events) { return i < events.size() ? events[i] : std::string("(none)"); };
  return "event " + std::to_string(i) + ": reader [" + at(ours) + "] expat [" + at(theirs) + "]";
}

// The starts from which expat reads UTF-16 whatever encoding it was told: a byte order mark, or
// a NUL among the first two bytes (the byte order then follows from which one is NUL).
bool read_as_utf16_by_expat(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  return bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;  // expat takes an int length; fuzz inputs are far smaller
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ReaderRun ours = read_with_pull_reader(bytes);  // runs on every input: no crash, no hang
  const ExpatRun theirs = read_with_expat(bytes);
  if (!theirs.accepted || theirs.doctype) return 0;
  if (read_as_utf16_by_expat(bytes) && !quorvela::utf16_order_at_start(bytes)) return 0;
  if (!ours.ended && ours.declaration_error && has_gt_inside_processing_instruction(bytes)) return 0;
  require(ours.ended, "the reader fails on a document expat takes", ours.error);
  require(ours.unescape_error.empty(), "the unescape rejects a text expat takes", ours.unescape_error);
  if (ours.uncomparable) return 0;
  require(ours.events == theirs.events, "the reader's events differ from expat's",
          first_difference(ours.events, theirs.events));
  return 0;
}
