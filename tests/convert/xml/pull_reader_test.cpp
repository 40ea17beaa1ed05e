/*
 * Turns what XmlPullReader gives into text or plain values and compares them with expected ones.
 * Two tables of small documents, one of well-read input and one ending in errors, are first
 * checked against literal logs, then reused with tiny reads and with the in-place calls, where the
 * plain read_event log is the reference. The other tests cover noted quotes, failing sources, deep
 * nesting, huge tokens, buffer reuse and error offsets. A reader moves only forward through its
 * source, so every run that is compared starts with a new source and reader.
 */
#include "convert/xml/pull_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/conversion_error.h"
#include "tests/support/event_log.h"
#include "tests/support/sources.h"

namespace quorvela {
namespace {

using testing::event_log;
using testing::FailingSource;

// The expected side is the whole log of the document: events separated by spaces, closed by "eof"
// or by one "error(...)". A change in the log's format therefore touches every row of both tables.
struct LogCase {
  std::string document;
  std::string expected;
};

// The rows fix rules that are easy to break: white space around a text is trimmed and a text of
// nothing else gives no event, a byte order mark is dropped only when it is complete and at the
// very start, references such as &amp; stay as written, and elements still open at the end are no
// error. The chunk and in-place tests read these documents too, so a new row is covered there as
// well.
const std::vector<LogCase>& event_cases() {
  static const std::vector<LogCase> cases = {
      {"", "eof"},
      {"   \n\t\r ", "eof"},
      {"hello", "text(hello) eof"},
      {" \t a b \r\n", "text(a b) eof"},
      {"\xEF\xBB\xBF<a/>", "empty(a|) eof"},
      {"\xEF\xBB", "text(\xEF\xBB) eof"},
      {"x\xEF\xBB\xBF<a/>", "text(x\xEF\xBB\xBF) empty(a|) eof"},
      {"<a>\n  <b x=\"1\"/>\n</a>", "start(a|) empty(b| x=\"1\") end(a) eof"},
      {"<kml:coordinates id='c'> 1,2 </kml:coordinates>",
       "start(kml:coordinates| id='c') text(1,2) end(kml:coordinates) eof"},
      {"<a\tb='>'\n/>", "empty(a|\tb='>'\n) eof"},
      {"<a b=\"x>y\" c='\"'>t</a  \n>", "start(a| b=\"x>y\" c='\"') text(t) end(a) eof"},
      {"<a><!-- x -- y --><![CDATA[ <Zone/> ]]>t</a>", "start(a|) comment( x -- y ) cdata( <Zone/> ) text(t) end(a) eof"},
      {"<!---->", "comment() eof"},
      {"<!-->-->", "comment(>) eof"},
      {"<![cdata[x]]>", "cdata(x) eof"},
      {"<![CDATA[a]]b]>]]>", "cdata(a]]b]>) eof"},
      {"<?xml version=\"1.0\"?><?pi data?>", "decl(xml version=\"1.0\") pi(pi data) eof"},
      {"<?xml?><?xml-stylesheet a?><??" "?>", "decl(xml) pi(xml-stylesheet a) pi(?) eof"},
      {"<!DOCTYPE kml [<!ENTITY a 'b'>]><kml/>", "doctype(kml [<!ENTITY a 'b'>]) empty(kml|) eof"},
      {"<!doctype html>", "doctype(html) eof"},
      {"<a><b></b></a><c/>", "start(a|) start(b|) end(b) end(a) empty(c|) eof"},
      {"<a><b>never closed", "start(a|) start(b|) text(never closed) eof"},
      {"t1<a/>t2", "text(t1) empty(a|) text(t2) eof"},
      {"<Zone lat='1'></Zone>", "start(Zone| lat='1') end(Zone) eof"},
      {"<></>", "start(|) end() eof"},
      {"a &amp; b<x/>", "text(a &amp; b) empty(x|) eof"},
  };
  return cases;
}

// Every row ends at its error with no "eof" after it, and events before the error must still be
// given. In the last row the Zone after the mismatched </c> is well formed, yet it must not
// appear. A name holding a byte that is not valid UTF-8 is shown as empty, so <a\xFF> closed by
// </a> reads "Expecting </> found </a>".
const std::vector<LogCase>& error_cases() {
  static const std::vector<LogCase> cases = {
      {"<!", "error(Unexpected EOF during reading Bang)"},
      {"<a><!", "start(a|) error(Unexpected EOF during reading Bang)"},
      {"<![CDAT", "error(Unexpected EOF during reading CData)"},
      {"<![CDATX[x]]>", "error(Unexpected EOF during reading CData)"},
      {"<![CDATA[x]>", "error(Unexpected EOF during reading CData)"},
      {"<!-x-->", "error(Unexpected EOF during reading Comment)"},
      {"<!-", "error(Unexpected EOF during reading Comment)"},
      {"<a><!-- never closed", "start(a|) error(Unexpected EOF during reading Comment)"},
      {"<!-->", "error(Unexpected EOF during reading Comment)"},
      {"<!--->", "error(Unexpected EOF during reading Comment)"},
      {"<!DOCTYP", "error(Unexpected EOF during reading DOCTYPE)"},
      {"<!DOCTYPX a>", "error(Unexpected EOF during reading DOCTYPE)"},
      {"<!DOCTYPE a [<b>", "error(Unexpected EOF during reading DOCTYPE)"},
      {"<!DOCTYPE>", "error(DOCTYPE declaration must not be empty)"},
      {"<!doctype \r\n\t >", "error(DOCTYPE declaration must not be empty)"},
      {"<?>", "error(Unexpected EOF during reading XmlDecl)"},
      {"<?", "error(Unexpected EOF during reading XmlDecl)"},
      {"<?xml version='1.0'", "error(Unexpected EOF during reading XmlDecl)"},
      {"<?a>", "error(Unexpected EOF during reading XmlDecl)"},
      {"<?" "?>", "error(Unexpected EOF during reading XmlDecl)"},
      {"<?a?b>", "error(Unexpected EOF during reading XmlDecl)"},
      {"<a></b>", "start(a|) error(Expecting </a> found </b>)"},
      {"<a><b></a>", "start(a|) start(b|) error(Expecting </b> found </a>)"},
      {"</b>", "error(Expecting </> found </b>)"},
      {"<a></a b>", "start(a|) error(Expecting </a> found </a b>)"},
      {"<A></a>", "start(A|) error(Expecting </A> found </a>)"},
      {"<a\xFF></a>", "start(a\xFF|) error(Expecting </> found </a>)"},
      {"<a></a\xFF>", "start(a|) error(Expecting </a> found </>)"},
      {"<!x>", "error(Only Comment (`--`), CDATA (`[CDATA[`) and DOCTYPE (`DOCTYPE`) nodes can start with a '!', but "
               "symbol `x` found)"},
      {"<!\xE9>", "error(Only Comment (`--`), CDATA (`[CDATA[`) and DOCTYPE (`DOCTYPE`) nodes can start with a '!', "
                  "but symbol `\xC3\xA9` found)"},
      {"<", "error(Unexpected EOF during reading Element)"},
      {"<a", "error(Unexpected EOF during reading Element)"},
      {"<a b='>", "error(Unexpected EOF during reading Element)"},
      {"<a></a", "start(a|) error(Unexpected EOF during reading Element)"},
      {"<a/><b></c><Zone lat='1' lon='2'/>", "empty(a|) start(b|) error(Expecting </b> found </c>)"},
  };
  return cases;
}

TEST(XmlPullReader, Events) {
  for (const auto& c : event_cases()) EXPECT_EQ(event_log(c.document), c.expected) << c.document;
}

// The log stops at the first error, so comparing it in full also shows that no event is logged
// after the error.
TEST(XmlPullReader, ErrorsEndTheDocument) {
  for (const auto& c : error_cases()) EXPECT_EQ(event_log(c.document), c.expected) << c.document;
}

// These errors are filled in by hand, without a reader. One object is reused for all three kinds,
// so the names left from the first must not show up in the later texts.
TEST(XmlPullReader, ErrorTextsInFull) {
  XmlError error;
  error.kind = XmlErrorKind::end_tag_mismatch;
  error.expected_name = "Placemark";
  error.found_name = "Document";
  EXPECT_EQ(xml_error_text(error), "Expecting </Placemark> found </Document>");
  error.kind = XmlErrorKind::bad_bang;
  // A zero symbol has to appear in the text as a real NUL byte. The expected string adds it with
  // std::string(1, '\0'), since a NUL inside a literal would cut the text short there.
  error.symbol = 0;
  EXPECT_EQ(xml_error_text(error), "Only Comment (`--`), CDATA (`[CDATA[`) and DOCTYPE (`DOCTYPE`) nodes can start "
                                   "with a '!', but symbol `" + std::string(1, '\0') + "` found");
  error.kind = XmlErrorKind::io;
  error.os_error = platform::OsError{21};
  EXPECT_EQ(xml_error_text(error), "I/O error: " + os_error_text(platform::OsError{21}));
}

// A document whose tokens of every kind straddle the 8,192-byte window in many places.
std::string long_document() {
  // The byte order mark must stay the first thing in the document, as it is only dropped there.
  // The line feeds between the tokens give no events.
  std::string doc = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY e 'x'>]>\n<doc>";
  // The lengths vary by 37, 53 and 41, which share no factor, so no two of them repeat together
  // within 700 rounds (37 * 41 is already 1,517). That spreads the tokens over many different
  // positions relative to the window's end.
  for (int i = 0; i < 700; ++i) {
    const std::string n = std::to_string(i);
    // The run of ">" stands inside a quoted value, so none of them may end the tag, even when a
    // refill falls in the middle of the run.
    doc += "<kml:coordinates a='" + std::string(static_cast<std::size_t>(i % 37), '>') + "' b=\"" + n + "\">  " +
           n + ".5," + n + ".25,0 " + std::string(static_cast<std::size_t>(i % 53), ' ') + "</kml:coordinates>\n";
    // The CDATA section ends with four brackets: the first two are content and the last two belong
    // to the "]]>" that closes it. Round 0 therefore gives "0]]", and a reader that forgets
    // brackets across a refill would lose them.
    doc += "<!-- " + std::string(static_cast<std::size_t>(i % 41), '-') + " --><![CDATA[" + n + "]]]]>";
    doc += "<Zone lat=\"" + n + "\" lon='" + n + "'/><?pi " + n + "?>";
  }
  // At 9,000 bytes this text is longer than the 8,192-byte window, so it has to be gathered from
  // more than one refill at any read size.
  doc += std::string(9000, 'x') + "</doc>";
  return doc;
}

// Each document is read in 8,192-byte pieces for a reference log and then in pieces of 1, 2, 3 and
// 7 bytes, which cut even short markers such as "-->" and "]]>" apart.
TEST(XmlPullReader, ChunkBoundariesDoNotChangeAnything) {
  std::vector<std::string> documents = {long_document()};
  for (const auto& c : event_cases()) documents.push_back(c.document);
  for (const auto& c : error_cases()) documents.push_back(c.document);
  for (const auto& doc : documents) {
    const std::string whole = event_log(doc, 8192);
    for (const std::size_t chunk : {1u, 2u, 3u, 7u}) {
      EXPECT_EQ(event_log(doc, chunk), whole) << "chunk " << chunk << ": " << doc.substr(0, 60);
    }
  }
  // Agreement between read sizes would not notice a mistake made at every size, so the start of
  // the long document is also checked literally. In round 0 all the varying lengths are zero: a is
  // empty, the comment holds just its two spaces, and the text is trimmed to "0.5,0.25,0".
  const std::string opening =
      "decl(xml version=\"1.0\") doctype(d [<!ENTITY e 'x'>]) start(doc|) start(kml:coordinates| a='' b=\"0\") "
      "text(0.5,0.25,0) end(kml:coordinates) comment(  ) cdata(0]]) empty(Zone| lat=\"0\" lon='0') pi(pi 0)";
  EXPECT_EQ(event_log(long_document()).substr(0, opening.size()), opening);
}

// Kind, name, content and quotes of every event, reading tags with read_tag_in_place, or events
// with read_in_place, where they take them, or with read_event alone.
enum class InPlace { none, tags, events };

// Writes one line per event, and ends at the end of the input or at an error. in_place is only
// added to, so the caller must pass a counter set to zero. With InPlace::none no in-place call is
// made, which makes that log the reference for the other two modes.
std::string tag_log(std::string_view document, std::size_t chunk, InPlace mode, std::size_t& in_place) {
  MemorySource source(document, chunk);
  XmlPullReader reader(source);
  std::string buffer;
  std::string log;
  const auto add = [&log](const XmlEvent& event) {
    log += std::to_string(static_cast<int>(event.kind)) + "|" + std::string(event.name) + "|" +
           std::string(event.content) + (event.all_quotes ? "|all" : "|some");
    for (const std::size_t quote : event.quotes) log += " " + std::to_string(quote);
    log += "\n";
  };
  XmlEvent tag;  // one event for every tag, as a caller may keep it: nothing of the last may stay
  for (;;) {
    // An in-place call may refuse whatever comes next. The loop then falls through to read_event,
    // so a refusal must leave the reader where it was: anything lost or half consumed would make
    // this log differ from the reference.
    if ((mode == InPlace::tags && reader.read_tag_in_place(tag)) || (mode == InPlace::events && reader.read_in_place(tag))) {
      ++in_place;
      add(tag);
      continue;
    }
    auto event = reader.read_event(buffer);
    if (!event) return log + "error " + xml_error_text(event.error());
    add(*event);
    // The event is added before this check, so the end of the input has a line of its own and its
    // fields are compared too.
    if (event->kind == XmlEventKind::end_of_file) return log;
  }
}

TEST(XmlPullReader, TagsAndEventsReadInPlaceAreTheEventsReadEventGives) {
  // The extra documents aim at the edges of the in-place path. The 9,000 spaces make a tag longer
  // than the window. The 8,180 spaces after "<a>" put "<b>" at byte 8,183 and "<c>" at byte 8,191,
  // the last one of the first 8,192, so that tag is cut by the window's end. Others have
  // mismatched or spaced end tags, or a quote in the tag's name.
  std::vector<std::string> documents = {long_document(), "<a/>\n<b x='1'>", "<!x><a/>", "<a></b><c/>",
                                        "<a " + std::string(9000, ' ') + "b='1'/><c/>",
                                        "<a/><Zone lat='1' lon='2'/><Zone'x' lat='3' lon='4'/>" + std::string(200, ' '),
                                        // Texts and end tags: trimmed, long, at the window's end, not matching.
                                        "<a><b>  x y \t</b ><c>" + std::string(40, 'z') + "</c></a>",
                                        "<a>" + std::string(8180, ' ') + "<b>1</b><c>" + std::string(30, '2') + "</c></a>",
                                        "<a><b></a></b>", "<a><b>1</b></a></a>", "<a>1</ a>", "<a x='>'>t</a>",
                                        "<trkpt lat=\"1\" lon=\"2\"><ele>3</ele><time>t</time></trkpt>"};
  for (const auto& c : event_cases()) documents.push_back(c.document);
  for (const auto& c : error_cases()) documents.push_back(c.document);
  for (const auto& doc : documents) {
    for (const std::size_t chunk : {1u, 2u, 3u, 7u, 8192u}) {
      // Equal logs alone would also come from a reader that refuses every in-place read, so the
      // number of reads taken is counted afresh for each document and read size.
      std::size_t in_place = 0;
      std::size_t unused = 0;
      const std::string expected = tag_log(doc, chunk, InPlace::none, unused);
      EXPECT_EQ(tag_log(doc, chunk, InPlace::tags, in_place), expected) << "chunk " << chunk << ": " << doc.substr(0, 60);
      // The long document's 1,400 start tags and zones: all but those the window's end cuts.
      if (doc.size() > 100000 && chunk == 8192) {
        // Only the long document exceeds 100,000 bytes, and it is checked at the full read size
        // because tiny reads may leave too little in the window. The bound leaves room for about
        // fifty tags that are cut or refused.
        EXPECT_GT(in_place, 1350u);
      }
      std::size_t events_in_place = 0;
      EXPECT_EQ(tag_log(doc, chunk, InPlace::events, events_in_place), expected)
          << "chunk " << chunk << ": " << doc.substr(0, 60);
      if (doc.size() > 100000 && chunk == 8192) {
        // read_in_place must take more than start tags: the same document also has 700 coordinate
        // texts and their end tags, so its count has to be higher than the tag count.
        EXPECT_GT(events_in_place, in_place);
      }
    }
  }
}

// skip_element_in_place after the first start tag: what it reports, the depth after it, and
// the events read_event gives after it, or its error.
struct SkipCase {
  // The element to pass over is the one named "a", either outermost or just inside one other
  // element.
  std::string document;
  // False means that something inside stopped the skip, such as a comment, a processing
  // instruction, a wrong end tag or the end of the input.
  bool passed_over;
  // The number of elements still open. A complete skip closes "a" itself, giving 0, or 1 inside
  // <r>. A skip that stops within <b> leaves both open, giving 2.
  std::size_t depth_after;
  // What read_event must go on with. After a refused skip it starts at the very thing that stopped
  // it, so the caller can finish the element the ordinary way without losing an event.
  std::string after;
};

TEST(XmlPullReader, AnElementPassedOverInPlaceLeavesTheReaderJustAfterItsEndOrBeforeWhatItCannotRead) {
  const SkipCase cases[] = {
      {"<a><b>1</b><c x='>'/>t</a><d/>", true, 0, "empty d|eof"},
      {"<r><a><b>1</b></a><d/></r>", true, 1, "empty d|end r|eof"},
      {"<a><b>1</b><!-- c --></a>", false, 1, "comment  c |end a|eof"},
      {"<a><b><?p?></b></a>", false, 2, "pi p|end b|end a|eof"},
      {"<a><b>1</c></a>", false, 2, "error Expecting </b>"},
      {"<a><b>1</b>", false, 1, "eof"},
      {"<a><b>1</b>\n</a>", true, 0, "eof"},
  };
  std::string buffer;
  for (const auto& c : cases) {
    MemorySource source(c.document);
    XmlPullReader reader(source);
    auto first = reader.read_event(buffer);
    ASSERT_TRUE(first);
    // The row that starts with <r> needs one more read to reach "a". The skip works on the element
    // whose start tag was read last, so nothing may be read between this and the call.
    if (first->name != "a") first = reader.read_event(buffer);  // the outer element
    ASSERT_EQ(first->name, "a") << c.document;
    EXPECT_EQ(reader.skip_element_in_place(), c.passed_over) << c.document;
    EXPECT_EQ(reader.depth(), c.depth_after) << c.document;
    std::string after;
    for (;;) {
      auto event = reader.read_event(buffer);
      if (!event) {
        after += "error " + xml_error_text(event.error());
        break;
      }
      if (event->kind == XmlEventKind::end_of_file) {
        after += "eof";
        break;
      }
      const auto kind = event->kind;
      // Kinds without a word of their own, such as text, become "other ", which no row expects. A
      // text left over from a skipped element therefore fails the comparison.
      after += kind == XmlEventKind::empty_element ? "empty " : kind == XmlEventKind::end_tag ? "end " :
               kind == XmlEventKind::comment ? "comment " : kind == XmlEventKind::processing_instruction ? "pi " : "other ";
      // Comments and processing instructions have no name, so their content stands in for it.
      after += std::string(event->name.empty() ? event->content : event->name) + "|";
    }
    // Only the beginning is compared, which lets the error row leave out the "found" part of its
    // message. The other rows end in "eof", after which nothing is added, so they are compared
    // whole.
    EXPECT_EQ(after.substr(0, c.after.size()), c.after) << c.document;
  }
}

// The tag-end scan and the quotes it notes, against a byte-at-a-time model: the tag is moved
// to every alignment in the window (by the white space before it, also across the window's
// end), and its ">" inside a value, its quotes and its end stand at every position of a block;
// values in either quote, with or without the other quote inside, after a first value long
// enough to carry the rest past the first 64 bytes of the tag, or past 128.
struct ModelTag {
  // Both fields are relative to the byte just after the tag's name, as in the reader's events, so
  // the white space before the tag does not change them.
  std::string content;
  std::vector<std::size_t> quotes;
};

// quote holds the open quote character, or zero outside a value. Inside a value everything but
// that same character is passed over, and both the opening and the closing quote reach the push at
// the end of the loop. For ` q="v>'"/>` the quotes are at 3 and 7, the ">" at 5 is ignored and the
// one at 9 ends the tag.
ModelTag model_tag(std::string_view after_name) {
  ModelTag tag;
  char quote = 0;
  for (std::size_t i = 0; i < after_name.size(); ++i) {
    const char c = after_name[i];
    if (quote != 0) {
      if (c != quote) continue;
      quote = 0;
    } else if (c == '>') {
      tag.content = std::string(after_name.substr(0, i));
      break;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else {
      continue;
    }
    tag.quotes.push_back(i);
  }
  // The slash of "/>" marks the kind of the tag and is not content. It is removed after the scan
  // because a slash earlier in the tag must stay.
  if (!tag.content.empty() && tag.content.back() == '/') tag.content.pop_back();
  return tag;
}

// The tag after `lead` line feeds, read whole and in 7-byte reads; white space after the next
// tag keeps 64 bytes in the window, so short tags are read from one span of masks.
void check_tag_end(const std::string& after_name, std::size_t lead, bool self_closing, std::string& buffer) {
  // White space before the tag gives no event, so lead moves the tag through the window and the
  // first event is still "t". The tag <z/> follows directly, without a gap.
  const std::string doc = std::string(lead, '\n') + "<t" + after_name + "<z/>" + std::string(200, ' ');
  const ModelTag expected = model_tag(after_name);
  for (const std::size_t chunk : {8192u, 7u}) {
    MemorySource source(doc, chunk);
    XmlPullReader reader(source);
    auto event = reader.read_event(buffer);
    ASSERT_TRUE(event) << xml_error_text(event.error());
    ASSERT_EQ(event->name, "t") << "lead " << lead << ": " << after_name;
    ASSERT_EQ(event->kind, self_closing ? XmlEventKind::empty_element : XmlEventKind::start_tag);
    ASSERT_EQ(event->content, expected.content) << "lead " << lead << ": " << after_name;
    // The tags built here have at most four noted quotes, two for f and two for q, which is well
    // below the number the reader keeps. A quote of the other kind inside a value is not counted.
    ASSERT_TRUE(event->all_quotes);
    ASSERT_EQ(std::vector<std::size_t>(event->quotes.begin(), event->quotes.end()), expected.quotes)
        << "lead " << lead << ", chunk " << chunk << ": " << after_name;
    // Finding "z" next shows that the reader stopped exactly after the ">" of the first tag.
    // Stopping at the ">" inside the value, or running past the end, would give a text or another
    // name.
    auto next = reader.read_event(buffer);
    ASSERT_TRUE(next);
    ASSERT_EQ(next->name, "z");
  }
}

TEST(XmlPullReader, TagEndAndQuotesAtEveryPositionAndAlignment) {
  // The small leads step the tag through the alignments near the start of the window. The large
  // ones bring it to the window's end: lead 8,191 puts "<" on the last byte of the first 8,192,
  // and lead 8,192 puts it just after them.
  std::vector<std::size_t> leads;
  for (std::size_t n = 0; n <= 17; ++n) leads.push_back(n);
  for (std::size_t n = 8150; n <= 8192; ++n) leads.push_back(n);
  // The value's quote, and what stands in it after its ">".
  const std::pair<char, std::string_view> values[] = {{'"', "'"}, {'\'', "\""}, {'"', ""}, {'\'', ""}};
  std::string buffer;
  for (const std::size_t lead : leads) {
    for (std::size_t before = 1; before <= 17; ++before) {
      // Near the window's end only every fourth length is tried, which keeps the number of
      // combinations in hand, as the position of the tag already changes with each lead there.
      for (std::size_t inside = 0; inside <= 17; inside += (lead < 100 ? 1 : 4)) {
        for (const auto& [quote, other] : values) {
          for (const std::size_t filler : {0u, 30u, 47u, 60u, 100u}) {
            // The longer tags are run for a third of the leads and a third of the lengths, again
            // to limit the work. Tags without a first value are run for all of them.
            if (filler != 0 && (inside % 3 != 0 || lead % 3 != 0)) continue;
            // The added attribute is the filler plus five characters, so a filler of 60 makes it
            // 65 long and everything after it lies beyond the first 64 bytes. A filler of 100
            // brings the later parts of the tag to the 128 mark.
            const std::string first =
                filler == 0 ? "" : " f=" + std::string(1, quote) + std::string(filler, 'x') + quote;
            // With before 1, inside 3 and no filler, the double-quoted case gives a space,
            // q="vvv>'", three tabs and "/>". An odd inside makes the tag self-closing, and
            // check_tag_end is told the same through its third argument.
            const std::string after_name = first + std::string(before, ' ') + "q=" + quote +
                                           std::string(inside, 'v') + ">" + std::string(other) + quote +
                                           std::string(inside % 5, '\t') + (inside % 2 ? "/>" : ">");
            check_tag_end(after_name, lead, inside % 2 != 0, buffer);
            // A failed ASSERT only returns from check_tag_end, so without this check the loops
            // would go on and report the same fault thousands of times.
            if (::testing::Test::HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

// Each tag in both quotes, and with white space after the document (so that tags shorter
// than 64 bytes are read from one span of masks) and without.
TEST(XmlPullReader, KeepsTheFirstQuotesOfATagWithMany) {
  // The four tags are read in order from one document: twenty quotes in a long tag, a quote within
  // the name, an ordinary tag, and eighteen quotes in a short tag. The ordinary one comes after
  // two that clear all_quotes, so it also shows that nothing is carried over from the tag before.
  for (const char q : {'\'', '"'}) {
    for (const std::size_t padding : {0u, 200u}) {
      const std::string quote(1, q);
      std::string doc = "<a";
      for (int i = 0; i < 10; ++i) doc += " k" + std::to_string(i) + "=" + quote + std::to_string(i) + quote;
      doc += "/><b" + quote + "c" + quote + " d=" + quote + "1" + quote + "/><e f=" + quote + "1" + quote + "/><g";
      for (int i = 0; i < 9; ++i) doc += " " + std::to_string(i) + "=" + quote + quote;  // 18 quotes in 45 bytes
      doc += "/>" + std::string(padding, ' ');
      MemorySource source(doc);
      XmlPullReader reader(source);
      std::string buffer;
      auto many = reader.read_event(buffer);
      ASSERT_TRUE(many);
      EXPECT_FALSE(many->all_quotes);
      // This has to be an ASSERT, because the lines below index the kept quotes up to 15.
      ASSERT_EQ(many->quotes.size(), XmlPullReader::max_kept_quotes);
      // The kept quotes come in pairs, opening then closing, and the first ones win. Entries 0 and
      // 1 enclose the value of k0, and entries 14 and 15 that of k7. Those of k8 and k9 are
      // dropped. The added 1 takes the closing quote into the slice.
      EXPECT_EQ(many->content.substr(many->quotes[0], many->quotes[1] - many->quotes[0] + 1), quote + "0" + quote);
      EXPECT_EQ(many->content.substr(many->quotes[14], many->quotes[15] - many->quotes[14] + 1), quote + "7" + quote);
      auto quoted_name = reader.read_event(buffer);
      ASSERT_TRUE(quoted_name);
      EXPECT_EQ(quoted_name->name, "b" + quote + "c" + quote);
      // A quote in the name means the offsets cannot describe the attributes alone, so none are
      // given and all_quotes is false. Empty quotes with all_quotes true would instead mean a tag
      // without any.
      EXPECT_FALSE(quoted_name->all_quotes);
      EXPECT_TRUE(quoted_name->quotes.empty());
      auto plain = reader.read_event(buffer);
      ASSERT_TRUE(plain);
      EXPECT_TRUE(plain->all_quotes);
      // Counted from just after "e", the text is a space, f and "=" at 0 to 2, then the quotes
      // around the 1 at 3 and 5.
      EXPECT_EQ(std::vector<std::size_t>(plain->quotes.begin(), plain->quotes.end()), (std::vector<std::size_t>{3, 5}));
      auto short_many = reader.read_event(buffer);
      ASSERT_TRUE(short_many);
      EXPECT_EQ(short_many->name, "g");
      EXPECT_FALSE(short_many->all_quotes);
      ASSERT_EQ(short_many->quotes.size(), XmlPullReader::max_kept_quotes);
      // Each attribute takes five bytes with its quotes at 3 and 4, so number k has them at 5k + 3
      // and 5k + 4. The last one kept is the closing quote of number 7, at 39.
      EXPECT_EQ(short_many->quotes[0], 3u);
      EXPECT_EQ(short_many->quotes[15], 39u);
    }
  }
}

// The bytes before the failure are good. The complete start tag is still given, while the text,
// whose end was not reached, is replaced by the error.
TEST(XmlPullReader, ReadFailureIsAnIoErrorTheCallerCanTellApart) {
  FailingSource source("<a>text", 5, 2);
  XmlPullReader reader(source);
  std::string buffer;
  auto first = reader.read_event(buffer);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, XmlEventKind::start_tag);
  auto second = reader.read_event(buffer);
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().is_io());
  EXPECT_EQ(second.error().os_error.code, 5);
  EXPECT_EQ(xml_error_text(second.error()), "I/O error: " + os_error_text(platform::OsError{5}));
  // The error is reported once. Reading on gives the end of the input, so a caller that ignores
  // the error would take the document for a finished one.
  auto after = reader.read_event(buffer);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->kind, XmlEventKind::end_of_file);

  // A failure on the very first read must not look like an empty document, and one inside a
  // comment must not be reported as an unexpected end of the input.
  FailingSource at_once("", 21);
  EXPECT_EQ(event_log(at_once), "error(I/O error: " + os_error_text(platform::OsError{21}) + ")");
  FailingSource in_comment("<!-- x", 5, 3);
  EXPECT_EQ(event_log(in_comment), "error(I/O error: " + os_error_text(platform::OsError{5}) + ")");
}

// An end tag with nothing open is a fault of the document itself, so is_io must be false for it.
TEST(XmlPullReader, MarkupErrorsAreNotIoErrors) {
  MemorySource source("</a>");
  XmlPullReader reader(source);
  std::string buffer;
  auto event = reader.read_event(buffer);
  ASSERT_FALSE(event);
  EXPECT_FALSE(event.error().is_io());
}

// Every end tag is checked against the innermost open element, so the million ends read
// without an error show every level was kept; the one end tag more shows none is left open.
TEST(XmlPullReader, AMillionNestedElementsUseNoRecursion) {
  constexpr std::size_t depth = 1'000'000;
  std::string doc;
  // Each level takes seven bytes, three for "<a>" and four for "</a>", and the extra end tag takes
  // the last four.
  doc.reserve(depth * 7 + 4);
  for (std::size_t i = 0; i < depth; ++i) doc += "<a>";
  for (std::size_t i = 0; i < depth; ++i) doc += "</a>";
  doc += "</a>";
  MemorySource source(doc);
  XmlPullReader reader(source);
  std::string buffer;
  std::size_t starts = 0, ends = 0;
  std::string ending;
  for (;;) {
    auto event = reader.read_event(buffer);
    if (!event) {
      ending = xml_error_text(event.error());
      break;
    }
    // Reaching the end without an error leaves ending empty, which fails the last check.
    if (event->kind == XmlEventKind::end_of_file) break;
    if (event->kind == XmlEventKind::start_tag) ++starts;
    if (event->kind == XmlEventKind::end_tag) ++ends;
  }
  EXPECT_EQ(starts, depth);
  EXPECT_EQ(ends, depth);
  EXPECT_EQ(ending, "Expecting </> found </a>");
}

// The reads of 1,000 bytes make every big token span about 3,000 refills, so each has to be
// gathered piece by piece.
TEST(XmlPullReader, LongTokensArriveWhole) {
  const std::string big(3'000'000, 'y');
  const std::string doc = "<a v='" + big + "'>" + big + "<!--" + big + "--><![CDATA[" + big + "]]></a>";
  MemorySource source(doc, 1000);
  XmlPullReader reader(source);
  std::string buffer;
  std::vector<std::size_t> sizes;
  for (;;) {
    auto event = reader.read_event(buffer);
    ASSERT_TRUE(event) << xml_error_text(event.error());
    if (event->kind == XmlEventKind::end_of_file) break;
    // An end tag is measured by its name, the other events by their content.
    sizes.push_back(event->kind == XmlEventKind::end_tag ? event->name.size() : event->content.size());
  }
  // The start tag's content is the value plus five bytes: the space, v, "=" and two quotes. The
  // final 1 is the length of the name "a".
  EXPECT_EQ(sizes, (std::vector<std::size_t>{big.size() + 5, big.size(), big.size(), big.size(), 1}));
}

// The second read gathers the 5,000-byte text, which makes the buffer grow. The two short events
// after it must not shrink or replace that storage, so a caller who passes the same buffer again
// does not pay for growing it twice.
TEST(XmlPullReader, TheEventBufferKeepsItsCapacity) {
  const std::string doc = "<a>" + std::string(5000, 'z') + "</a><b/>";
  MemorySource source(doc);
  XmlPullReader reader(source);
  std::string buffer;
  ASSERT_TRUE(reader.read_event(buffer));
  ASSERT_TRUE(reader.read_event(buffer));
  const std::size_t grown = buffer.capacity();
  EXPECT_GE(grown, 5000u);
  ASSERT_TRUE(reader.read_event(buffer));
  ASSERT_TRUE(reader.read_event(buffer));
  EXPECT_EQ(buffer.capacity(), grown);
}

}  // namespace
}  // namespace quorvela

namespace quorvela {
namespace {

// The offset of an error is the byte the reader stood at when it found it, counted from the
// start of the input: padding before the document moves it by the padding alone, also when
// the padding makes the reader drop its window many times first.
TEST(XmlPullReader, AnErrorCarriesItsOffsetInTheInput) {
  // The offsets depend on where each error is noticed. A wrong end tag and an empty DOCTYPE are
  // found after their ">", so "<a></b>" gives 7. A bad symbol after "<!" is found while the reader
  // still stands on it, so "<a><!x>" gives 5, the place of the x. A cut-off tag gives the length
  // of the input.
  const struct {
    std::string document;
    XmlErrorKind kind;
    std::uint64_t offset;
  } cases[] = {
      {"<a></b>", XmlErrorKind::end_tag_mismatch, 7},
      {"<a>\n<b>x</b>\n</c>", XmlErrorKind::end_tag_mismatch, 17},
      {"<a><!x>", XmlErrorKind::bad_bang, 5},
      {"<a><!DOCTYPE  >", XmlErrorKind::empty_doctype, 15},
      {"<a><b", XmlErrorKind::eof_in_element, 5},
  };
  for (const auto& c : cases) {
    // The largest padding is more than two windows of 8,192 bytes, so an offset counted within the
    // window alone would come out too small.
    for (const std::size_t padding : {std::size_t{0}, std::size_t{3}, std::size_t{20'000}}) {
      const std::string input = std::string(padding, ' ') + c.document;
      MemorySource source(input);
      XmlPullReader reader(source);
      std::string buffer;
      for (;;) {
        auto event = reader.read_event(buffer);
        if (event) {
          // Every document here has an error, so reaching the end means it was missed. The ASSERT
          // also keeps the loop from reading on after the end.
          ASSERT_NE(event->kind, XmlEventKind::end_of_file) << c.document;
          continue;
        }
        EXPECT_EQ(event.error().kind, c.kind) << c.document;
        EXPECT_EQ(event.error().offset, padding + c.offset) << c.document << " after " << padding;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace quorvela
