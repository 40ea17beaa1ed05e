/*
 * Gives a test its own temporary directory and removes it on destruction, with helpers for UTF-8
 * paths, whole files and hex text. The base class creates the directory before WorkingScratchDir
 * saves the old working directory and enters the new one; destruction runs in reverse.
 */
#include "tests/support/scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace quorvela::testing {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
// Windows has no mkdtemp; creating a directory fails if the name is taken, so a random name
// that creates is as private as mkdtemp's.
fs::path make_unique_directory() {
  std::random_device entropy;
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The name takes 14 characters, 8 hex digits and a terminator, 23 of the 32 bytes.
    std::snprintf(name, sizeof name, "quorvela-test-%08X", entropy());
    const fs::path candidate = fs::temp_directory_path() / name;
    // A taken name returns false rather than throwing, so the loop tries another.
    if (fs::create_directory(candidate, error)) return candidate;
  }
  throw std::runtime_error("cannot create a scratch directory");
}

// A read-only file cannot be deleted on Windows; clear the attribute on everything first.
void make_removable(const fs::path& root) {
  std::error_code ignored;
  for (fs::recursive_directory_iterator it(root, ignored), end; !ignored && it != end; it.increment(ignored))
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
}
#else
fs::path make_unique_directory() {
  std::string pattern = (fs::temp_directory_path() / "quorvela-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the string must be writable and afterwards holds
  // the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// On POSIX, deleting a file needs write and search permission on its directory, not on the file,
// so the root's own mode is what gets restored.
void make_removable(const fs::path& root) {
  std::error_code ignored;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
}
#endif

}  // namespace

ScratchDir::ScratchDir() : path_(make_unique_directory()) {}

// Removal errors are dropped, because an exception leaving a destructor would end the test
// program.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  make_removable(path_);
  fs::remove_all(path_, ignored);
}

std::string ScratchDir::directory() const { return utf8(path_); }

std::string ScratchDir::at(std::string_view name) const { return utf8(path_ / utf8_path(name)); }

WorkingScratchDir::WorkingScratchDir() : previous_(fs::current_path()) { fs::current_path(path()); }

// Leaves before the base class removes the directory.
WorkingScratchDir::~WorkingScratchDir() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Going through char8_t makes the path read the bytes as UTF-8; plain char would use the active
// code page on Windows.
fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

// Binary mode keeps CR LF pairs intact on Windows. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string hex(std::string_view bytes) {
  std::string out;
  char pair[4];
  // The unsigned type matters: a signed char 0xC4 would widen to a negative int and print as
  // FFFFFFC4.
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof pair, out.empty() ? "%02X" : " %02X", b);
    out += pair;
  }
  return out;
}

}  // namespace quorvela::testing
