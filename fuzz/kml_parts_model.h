// A KML document built from fuzz bytes, with the parts its account must have written down
// while building it: Placemarks in a row (or geometry outside any), each with a name before
// or after its geometry (or none), a child's name and a second name that must not count, and
// points, paths, outer and inner boundaries and lone rings, some in a MultiGeometry, each with
// good and bad tuples. Plain on purpose: the parts follow from what was written, not from the
// open elements the reader keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/account/conversion_account.h"

namespace quorvela::fuzz {

struct ModelPart {
  RecordPart part;        // its name is the index in ModelDocument::names
  std::string full_name;  // the name as written, before the cap
};

struct ModelDocument {
  std::string text;
  std::vector<ModelPart> parts;
  std::vector<std::string> names;  // as written, in the order the parts first need them
  std::uint64_t records = 0;
  std::uint64_t rejected = 0;
};

class ModelBytes {
 public:
  explicit ModelBytes(std::string_view bytes) : bytes_(bytes) {}
  bool empty() const { return at_ >= bytes_.size(); }
  unsigned next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A name of 1 to 48 characters, each "a" or the two-byte "Ж", so that long ones reach past the
// cap with the cut falling inside a character or not.
inline std::string model_name(ModelBytes& in) {
  const unsigned length = 1 + in.next() % 48;
  std::string name;
  unsigned bits = 0;
  for (unsigned i = 0; i < length; ++i) {
    if (i % 8 == 0) bits = in.next();
    name += (bits >> (i % 8)) & 1 ? "Ж" : "a";
  }
  return name;
}

// One geometry: its elements around a coordinates text of good and bad tuples.
inline void add_model_geometry(ModelBytes& in, ModelDocument& doc, std::vector<ModelPart>& placemark_parts) {
  static constexpr PartShape shapes[] = {PartShape::point, PartShape::line_string, PartShape::outer_boundary,
                                         PartShape::inner_boundary, PartShape::other};
  const unsigned b = in.next();
  const PartShape shape = shapes[b % 5];
  const unsigned good = (b >> 3) % 4;
  const unsigned bad = (b >> 5) % 3;
  // Good and bad tuples in turn while both last, then the rest; one a line.
  std::string tuples = "\n";
  for (unsigned g = good, r = bad, i = 0; g + r != 0; ++i) {
    if (r != 0 && (g == 0 || i % 2 == 1)) {
      tuples += "  x\n";
      --r;
    } else {
      tuples += "  1,2,3\n";
      --g;
    }
  }
  // No coordinates element without tuples: the reader takes the first text after a coordinates
  // start tag, so an empty one would take whatever text comes next.
  const std::string coordinates = good + bad == 0 ? std::string() : "<coordinates>" + tuples + "</coordinates>";
  switch (shape) {
    case PartShape::point: doc.text += "<Point>" + coordinates + "</Point>"; break;
    case PartShape::line_string: doc.text += "<LineString>" + coordinates + "</LineString>"; break;
    case PartShape::outer_boundary:
      doc.text += "<Polygon><outerBoundaryIs><LinearRing>" + coordinates + "</LinearRing></outerBoundaryIs></Polygon>";
      break;
    case PartShape::inner_boundary:
      doc.text += "<Polygon><innerBoundaryIs><LinearRing>" + coordinates + "</LinearRing></innerBoundaryIs></Polygon>";
      break;
    case PartShape::other: doc.text += "<LinearRing>" + coordinates + "</LinearRing>"; break;
  }
  doc.rejected += bad;
  // A lone LinearRing is the one element of shape "other", so the account's first.
  const std::uint16_t element = shape == PartShape::other ? 0 : RecordPart::no_element;
  if (good != 0) placemark_parts.push_back({RecordPart{doc.records, good, bad, shape, RecordPart::no_name, element}, {}});
  doc.records += good;
}

inline ModelDocument model_document(std::string_view bytes) {
  ModelBytes in(bytes);
  ModelDocument doc;
  doc.text = "<kml><Document>\n";
  for (int placemarks = 0; placemarks < 24 && !in.empty(); ++placemarks) {
    const unsigned b = in.next();
    const bool in_placemark = (b & 1) != 0;
    const bool named = in_placemark && (b & 2) != 0;
    const bool name_after = (b & 4) != 0;
    const bool child_name = (b & 8) != 0;
    const bool second_name = (b & 16) != 0;
    const bool multi = (b & 32) != 0;
    const unsigned geometries = (b >> 6) + (in_placemark ? 0 : 1);
    const std::string name = named ? model_name(in) : std::string();

    if (in_placemark) doc.text += "<Placemark>";
    if (in_placemark && child_name) doc.text += "<ExtendedData><name>child</name></ExtendedData>";
    const auto add_name = [&] {
      doc.text += "<name>" + name + "</name>";
      if (second_name) doc.text += "<name>second</name>";
    };
    if (named && !name_after) add_name();
    if (multi) doc.text += "<MultiGeometry>";
    std::vector<ModelPart> placemark_parts;
    for (unsigned i = 0; i < geometries; ++i) add_model_geometry(in, doc, placemark_parts);
    if (multi) doc.text += "</MultiGeometry>";
    if (named && name_after) add_name();
    if (in_placemark) doc.text += "</Placemark>";
    doc.text += "\n";

    if (named && !placemark_parts.empty()) {
      for (ModelPart& p : placemark_parts) {
        p.part.name = static_cast<std::uint32_t>(doc.names.size());
        p.full_name = name;
      }
      doc.names.push_back(name);
    }
    doc.parts.insert(doc.parts.end(), placemark_parts.begin(), placemark_parts.end());
  }
  doc.text += "</Document></kml>\n";
  return doc;
}

}  // namespace quorvela::fuzz
