/*
 * Turns a document into one line of text by pulling events from an XmlPullReader until end of file
 * or an error, so a test can compare a whole parse as a string. Both endings read on to check that
 * the reader stays at end of file, and a breach shows up as a marker in the log. The overload for
 * text wraps it in a MemorySource and runs the same loop.
 */
#include "tests/support/event_log.h"

#include "convert/conversion_error.h"

namespace quorvela::testing {
namespace {

const char* kind_word(XmlEventKind kind) {
  switch (kind) {
    case XmlEventKind::start_tag: return "start";
    case XmlEventKind::end_tag: return "end";
    case XmlEventKind::empty_element: return "empty";
    case XmlEventKind::text: return "text";
    case XmlEventKind::cdata: return "cdata";
    case XmlEventKind::comment: return "comment";
    case XmlEventKind::declaration: return "decl";
    case XmlEventKind::processing_instruction: return "pi";
    case XmlEventKind::doctype: return "doctype";
    case XmlEventKind::end_of_file: return "eof";
  }
  return "?";
}

}  // namespace

std::string event_log(ByteSource& source) {
  XmlPullReader reader(source);
  std::string buffer;
  std::string log;
  for (;;) {
    auto event = reader.read_event(buffer);
    if (!log.empty()) log += ' ';
    if (!event) {
      log += "error(" + xml_error_text(event.error()) + ")";
      // Each of the two reads must succeed with end_of_file; another error or event adds its own
      // marker.
      for (int i = 0; i < 2; ++i) {
        auto later = reader.read_event(buffer);
        if (!later || later->kind != XmlEventKind::end_of_file) log += " NOT-EOF-AFTER-ERROR";
      }
      return log;
    }
    log += kind_word(event->kind);
    switch (event->kind) {
      case XmlEventKind::start_tag:
      case XmlEventKind::empty_element:
        // The bar separates the name from the rest of the tag, so an empty rest still shows.
        log += "(" + std::string(event->name) + "|" + std::string(event->content) + ")";
        break;
      case XmlEventKind::end_tag: log += "(" + std::string(event->name) + ")"; break;
      case XmlEventKind::end_of_file: {
        auto later = reader.read_event(buffer);
        if (!later || later->kind != XmlEventKind::end_of_file) log += " NOT-EOF-AFTER-EOF";
        return log;
      }
      default: log += "(" + std::string(event->content) + ")"; break;
    }
  }
}

std::string event_log(std::string_view document, std::size_t chunk_size) {
  // The chunk size goes to the source, so one document can be read in pieces of different lengths.
  MemorySource source(document, chunk_size);
  return event_log(source);
}

}  // namespace quorvela::testing
