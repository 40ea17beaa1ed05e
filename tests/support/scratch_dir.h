// A fresh temporary directory that becomes the working directory for one test, since
// "CE0001.INT" is always written into the working directory.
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

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Whole-file helpers for fixtures and for checking output bytes.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Bytes written as hex pairs ("32 C4 52 03"), for readable expectations.
std::string hex(std::string_view bytes);

}  // namespace quorvela::testing
