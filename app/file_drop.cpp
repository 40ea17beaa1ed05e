/*
 * Decides whether a drop can be converted and words the texts about it. accept_drop checks the
 * number of paths, then for a folder, then the form, and stops at the first refusal. Refusals and
 * the hint share listed, which joins the names of the given forms.
 */
#include "app/file_drop.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "convert/format_of_path.h"
#include "convert/status_text.h"

namespace quorvela {
namespace {

// The paths are UTF-8 on every system; std::filesystem would read a plain string in the
// Windows code page.
bool is_folder(std::string_view path) {
  // With an error code, is_directory does not throw on a path it cannot examine; it yields false,
  // and the path goes on as a file.
  std::error_code error;
  return std::filesystem::is_directory(
      std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size())), error);
}

// "a, b <last_word> c": the forms named by `name`.
template <typename Name>
std::string listed(std::span<const InputFormat* const> formats, std::string_view last_word, Name name) {
  std::string list;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) list += i + 1 == formats.size() ? last_word : ", ";
    list += name(*formats[i]);
  }
  return list;
}

}  // namespace

std::string accepted_extensions(std::span<const InputFormat* const> formats) {
  return listed(formats, " или ", [](const InputFormat& format) { return "." + std::string(format.extension); });
}

std::string drop_hint(std::span<const InputFormat* const> forms) {
  if (forms.empty()) return {};
  return "Файлы " + listed(forms, " и ", [](const InputFormat& format) { return std::string(format.name); }) +
         " можно перетащить в окно";
}

Expected<DroppedFile, std::string> accept_drop(std::span<const std::string> paths) {
  if (paths.size() != 1) return unexpected(failure_text("перетащите только один файл " + accepted_extensions()));
  const std::string& path = paths.front();
  // Tested before the extension, so a folder named "zone.kml" is refused as a folder.
  if (is_folder(path)) return unexpected(failure_text("это папка; перетащите файл " + accepted_extensions()));
  const InputFormat* format = format_of_path(path);
  if (format == nullptr) return unexpected(failure_text("принимаются только файлы " + accepted_extensions()));
  return DroppedFile{path, format};
}

}  // namespace quorvela
