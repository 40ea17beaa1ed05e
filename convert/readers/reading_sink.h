// What a reader tells beside its records, as it reads: the parts they came in (KML), the items
// it passed over, the lines it read, where it stopped early. The account
// (convert/account/account_recorder.h) listens; a reader knows it only through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvela {

// The geometry a KML coordinates element stood in, from the elements around it.
enum class PartShape : std::uint8_t { point, line_string, outer_boundary, inner_boundary, other };
inline constexpr std::size_t part_shape_count = 5;

// What the items a reader passes over are: rejected KML tuples, TXT lines, XML zones.
enum class ItemKind : std::uint8_t { tuple, line, zone };

// KML tuples worth a word though the rule read them: one of more than three numbers gave a
// record of its first two; a rejected one ended in a comma with white space after it.
enum class TupleNote : std::uint8_t { long_tuple, space_after_comma };

class ReadingSink {
 public:
  // The kind of the items this reading passes over, said before the first.
  virtual void items_are(ItemKind kind) = 0;

  // One item passed over. line_of is called only for an item the sink keeps, so a reader
  // works out the line only for the few kept.
  template <class LineOf>
  void passed_over(std::string_view text, LineOf line_of) {
    if (count_passed()) keep_passed(line_of(), text);
  }

  // KML: a Placemark begins.
  virtual void placemark_begins() = 0;
  // Whether the current Placemark's name can still be of use; a reader need not unescape it
  // when not.
  virtual bool wants_name() const = 0;
  // The current Placemark's first name, unescaped ("" when it did not unescape).
  virtual void placemark_name(std::string_view name) = 0;
  // The text of a coordinates element in a `shape`, inside a Placemark or not, gave records
  // [first, first + count); the tuples passed over since the last such text were its own.
  virtual void coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count) = 0;

  // KMZ: another KML document of the archive, after the one read; it is not read.
  virtual void other_document(std::string_view name) = 0;
  // KML: a tuple noted (see TupleNote); line_of is called only for one the sink keeps.
  template <class LineOf>
  void tuple_noted(TupleNote note, std::string_view text, LineOf line_of) {
    if (count_noted(note)) keep_noted(note, line_of(), text);
  }
  // KML: what the rule reads in part or not at all, told once per element: a gx:Track begins
  // on `line`, and each of its points; a NetworkLink, and the text of its first href; an image
  // overlay (Ground-, Screen- or PhotoOverlay).
  virtual void track_begins(std::uint64_t line, bool in_placemark) = 0;
  virtual void track_point() = 0;
  virtual void network_link(std::uint64_t line) = 0;
  virtual void link_href(std::string_view href) = 0;
  virtual void image_overlay() = 0;
  // KML: the text taken as a coordinates element's stood outside it (the element held none),
  // on `line`.
  virtual void coordinates_text_elsewhere(std::uint64_t line, std::string_view text) = 0;
  // KML: a coordinates element held more content after the text taken (past a comment, CDATA
  // or a child element), or a CDATA section; first such on `line`. Told once per element.
  virtual void coordinates_cut_short(std::uint64_t line) = 0;
  // KML: the qualified name of the element around the coordinates element whose text just gave
  // records, when that is of shape "other" ("" when none); after its coordinates_read.
  virtual void other_shape_element(std::string_view name) = 0;

  // TXT: the number of lines of the whole input.
  virtual void lines_read(std::uint64_t count) = 0;

  // XML zones: the malformation reading ended at, and the reader's own text for it.
  virtual void reading_stopped(std::uint64_t line, std::uint64_t column, std::string reason) = 0;
  // XML zones: the reading went on past where that malformation began, to this line.
  virtual void read_on_to(std::uint64_t line) = 0;
  // XML zones: `count` zones lost to their markup (a Zone tag that is not self-closing, or zones
  // run into by a tag left unclosed). first_line_of is called only for the first lost.
  template <class LineOf>
  void zones_lost(std::uint64_t count, LineOf first_line_of) {
    if (count_lost_zones(count)) first_lost_zone_at(first_line_of());
  }

  // GeoJSON: an object whose type the reader does not know ("" when it has none), on `line`,
  // gave nothing.
  virtual void unknown_type(std::string_view type, std::uint64_t line) = 0;

 protected:
  ~ReadingSink() = default;

 private:
  // Counts one more item passed over; whether the sink keeps it.
  virtual bool count_passed() = 0;
  virtual void keep_passed(std::uint64_t line, std::string_view text) = 0;
  // Counts lost zones; whether they are the first.
  virtual bool count_lost_zones(std::uint64_t count) = 0;
  virtual void first_lost_zone_at(std::uint64_t line) = 0;
  // Counts one more tuple noted; whether the sink keeps it.
  virtual bool count_noted(TupleNote note) = 0;
  virtual void keep_noted(TupleNote note, std::uint64_t line, std::string_view text) = 0;
};

}  // namespace quorvela
