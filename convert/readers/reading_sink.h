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

  // TXT: the number of lines of the whole input.
  virtual void lines_read(std::uint64_t count) = 0;

  // XML zones: the malformation reading ended at, and the reader's own text for it.
  virtual void reading_stopped(std::uint64_t line, std::uint64_t column, std::string reason) = 0;

  // GeoJSON: an object whose type the reader does not know ("" when it has none), on `line`,
  // gave nothing.
  virtual void unknown_type(std::string_view type, std::uint64_t line) = 0;

 protected:
  ~ReadingSink() = default;

 private:
  // Counts one more item passed over; whether the sink keeps it.
  virtual bool count_passed() = 0;
  virtual void keep_passed(std::uint64_t line, std::string_view text) = 0;
};

}  // namespace quorvela
