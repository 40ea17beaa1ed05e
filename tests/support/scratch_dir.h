// A fresh temporary directory for one test, removed with everything in it afterwards. The unit
// tests name their files inside it and hand it to the conversions as the output directory;
// WorkingScratchDir also makes it the working directory, for the end-to-end tests that run a
// program there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvela::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The directory, and a file in it, as the UTF-8 paths the conversions take.
  std::string directory() const;
  std::string at(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

class WorkingScratchDir : public ScratchDir {
 public:
  WorkingScratchDir();
  ~WorkingScratchDir();

 private:
  std::filesystem::path previous_;
};

// A path's UTF-8 form, as the conversions take it, and the path a UTF-8 text names.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path utf8_path(std::string_view text);

// Whole-file helpers for fixtures and for checking output bytes.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Bytes written as hex pairs ("32 C4 52 03"), for readable expectations.
std::string hex(std::string_view bytes);

}  // namespace quorvela::testing
