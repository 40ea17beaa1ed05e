// Files dropped on the window: one file of a form of the formats table is taken as if it had
// been picked with that form's button; anything else is refused with a text that names the
// accepted extensions, so the operator knows what to drop instead.
#pragma once

#include <span>
#include <string>

#include "convert/expected.h"
#include "convert/formats.h"

namespace quorvela {

struct DroppedFile {
  std::string path;
  const InputFormat* format;
};

// The one file to convert, or the status text of the refusal (a folder, several files, or a
// file of another kind). A path that names no folder goes on as a file; reading it tells the rest.
[[nodiscard]] Expected<DroppedFile, std::string> accept_drop(std::span<const std::string> paths);

// Extensions as the refusals name them: ".kml, .kmz, .txt или .xml" for the formats table.
[[nodiscard]] std::string accepted_extensions(std::span<const InputFormat* const> formats = input_formats);

// The note that files of these forms can be dropped: "Файлы KMZ, GeoJSON и GPX можно перетащить
// в окно"; empty for no form.
[[nodiscard]] std::string drop_hint(std::span<const InputFormat* const> forms);

}  // namespace quorvela
