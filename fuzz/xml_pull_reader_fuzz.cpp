// The XML pull reader over arbitrary bytes. The same events and the same final error must come
// out whatever the read sizes (8192, chosen by the input, 1); every event must consume input, so
// there are at most as many events as bytes; views of events other than tags must lie inside the
// event buffer (tags may be handed out in the reader's window); after
// the first error or the end every read reports end of file; and a source failing half-way ends
// in an I/O error (or the error the whole document has earlier) after a prefix of the events.
// Taking tags with read_tag_in_place, or events with read_in_place, where they read them gives
// the same events and quotes. Passing over each element with skip_element_in_place after its
// start tag gives the same ending, events that are the rest of the whole run's in order, and
// one open element fewer whenever it reports the element passed over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/text/utf8.h"
#include "convert/xml/pull_reader.h"
#include "fuzz/chunked_source.h"
#include "fuzz/fuzz_check.h"

namespace {

using quorvela::XmlEventKind;
using quorvela::fuzz::require;

struct Run {
  std::vector<std::string> events;  // kind, name and content of each event, in order
  std::string ending;               // "eof" or "error: <message>"
  bool io_error = false;
};

bool inside(std::string_view view, const std::string& buffer) {
  if (view.empty()) return true;
  const char* const begin = buffer.data();
  return view.data() >= begin && view.data() + view.size() <= begin + buffer.size();
}

std::string entry_of(const quorvela::XmlEvent& event) {
  std::string entry = std::to_string(static_cast<int>(event.kind));
  entry += '|';
  entry += event.name;
  entry += '|';
  entry += event.content;
  entry += event.all_quotes ? "|all" : "|some";
  for (const std::size_t quote : event.quotes) entry += ' ' + std::to_string(quote);
  return entry;
}

enum class InPlace { none, tags, events, skipping };

Run read_all(quorvela::ByteSource& source, std::size_t input_size, InPlace mode = InPlace::none) {
  Run run;
  quorvela::XmlPullReader reader(source);
  std::string buffer;
  for (;;) {
    quorvela::XmlEvent in_place;
    if (mode != InPlace::tags && mode != InPlace::none && reader.read_in_place(in_place)) {
      const bool tag = in_place.kind == XmlEventKind::start_tag || in_place.kind == XmlEventKind::end_tag ||
                       in_place.kind == XmlEventKind::empty_element;
      require(tag || in_place.kind == XmlEventKind::text, "read_in_place read an event it does not read");
      run.events.push_back(entry_of(in_place));
      require(run.events.size() <= input_size, "more events than input bytes: the reader makes no progress");
      if (mode == InPlace::skipping && in_place.kind == XmlEventKind::start_tag) {
        const std::size_t depth = reader.depth();
        if (reader.skip_element_in_place()) {
          require(reader.depth() + 1 == depth, "an element passed over leaves another depth");
        } else {
          require(reader.depth() + 1 >= depth, "a pass over an element stopped outside it");
        }
      }
      continue;
    }
    if (mode == InPlace::tags && reader.read_tag_in_place(in_place)) {
      require(in_place.kind == XmlEventKind::start_tag || in_place.kind == XmlEventKind::empty_element,
              "read_tag_in_place read no tag");
      run.events.push_back(entry_of(in_place));
      require(run.events.size() <= input_size, "more events than input bytes: the reader makes no progress");
      continue;
    }
    auto event = reader.read_event(buffer);
    if (!event) {
      run.ending = "error: " + xml_error_text(event.error());
      run.io_error = event.error().is_io();
      require(quorvela::is_valid_utf8(xml_error_text(event.error())), "an error text is not UTF-8", run.ending);
      break;
    }
    if (event->kind == XmlEventKind::end_of_file) {
      run.ending = "eof";
      break;
    }
    const bool tag = event->kind == XmlEventKind::start_tag || event->kind == XmlEventKind::end_tag ||
                     event->kind == XmlEventKind::empty_element;
    // A tag that lies wholly in the reader's window is handed out in place; everything else is
    // in the event buffer. Views into the window are read below (copied into the log), so
    // AddressSanitizer checks that they stay inside it.
    require(tag || (inside(event->name, buffer) && inside(event->content, buffer)),
            "a view of an event other than a tag lies outside the event buffer");
    require(tag || event->name.empty(), "a name on an event that is no tag");
    run.events.push_back(entry_of(*event));
    require(run.events.size() <= input_size, "more events than input bytes: the reader makes no progress");
  }
  for (int i = 0; i < 3; ++i) {
    auto after = reader.read_event(buffer);
    require(after.has_value() && after->kind == XmlEventKind::end_of_file, "a read after the end is not end of file");
  }
  return run;
}

void require_same(const Run& a, const Run& b, const char* what) {
  require(a.events == b.events, what, "events differ");
  require(a.ending == b.ending, what, a.ending + " / " + b.ending);
}

void require_part(const Run& whole, const Run& part, const char* what) {
  std::size_t next = 0;
  for (const std::string& event : part.events) {
    while (next != whole.events.size() && whole.events[next] != event) ++next;
    require(next != whole.events.size(), what, "an event the whole run does not have in that order: " + event);
    ++next;
  }
  require(whole.ending == part.ending, what, whole.ending + " / " + part.ending);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  quorvela::MemorySource whole(bytes);
  const Run reference = read_all(whole, size);
  require(!reference.io_error, "an I/O error from memory");

  quorvela::fuzz::ChunkedSource chosen(bytes, bytes);
  require_same(reference, read_all(chosen, size), "different result for chosen read sizes");

  quorvela::MemorySource single(bytes, 1);
  require_same(reference, read_all(single, size), "different result for 1-byte reads");

  quorvela::MemorySource whole_in_place(bytes);
  require_same(reference, read_all(whole_in_place, size, InPlace::tags), "different result with tags read in place");
  quorvela::fuzz::ChunkedSource chosen_in_place(bytes, bytes);
  require_same(reference, read_all(chosen_in_place, size, InPlace::tags),
               "different result with tags read in place and chosen read sizes");
  quorvela::MemorySource whole_events(bytes);
  require_same(reference, read_all(whole_events, size, InPlace::events), "different result with events read in place");
  quorvela::fuzz::ChunkedSource chosen_events(bytes, bytes);
  require_same(reference, read_all(chosen_events, size, InPlace::events),
               "different result with events read in place and chosen read sizes");
  quorvela::MemorySource whole_skipping(bytes);
  require_part(reference, read_all(whole_skipping, size, InPlace::skipping), "passing over elements");
  quorvela::fuzz::ChunkedSource chosen_skipping(bytes, bytes);
  require_part(reference, read_all(chosen_skipping, size, InPlace::skipping),
               "passing over elements with chosen read sizes");

  if (size != 0) {
    const std::size_t fail_at = quorvela::fuzz::failure_offset(bytes);
    quorvela::fuzz::ChunkedSource failing(bytes, bytes, fail_at);
    const Run cut = read_all(failing, size);
    require(cut.events.size() <= reference.events.size(), "more events from a failing source");
    for (std::size_t i = 0; i < cut.events.size(); ++i) {
      require(cut.events[i] == reference.events[i], "a failing source changes an event before the failure",
              cut.events[i]);
    }
    require(cut.io_error || cut.ending == reference.ending, "a failing source neither fails with I/O nor as the whole",
            cut.ending);
    if (!cut.io_error) require(cut.events == reference.events, "a failing source loses events before the same error");
    if (cut.io_error) {
      require(cut.ending == "error: I/O error: Input/output error (os error 5)", "wrong I/O error text", cut.ending);
    }
  }
  return 0;
}
