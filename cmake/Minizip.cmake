# minizip, the zip reader behind KMZ input; defines quorvela::minizip, and
# quorvela::minizip_writer for the tests that make archives. Linux: Debian's
# libminizip-dev. The MinGW cross build compiles zlib and its contrib/minizip from Debian's zlib
# source package (scripts/fetch-windows-sources), so the programs ship the zlib of the release
# the sources come from. Only the reading half of minizip is built, without decryption:
# encrypted entries are refused before minizip reads them.
if(TARGET quorvela::minizip)
  return()
endif()

if(CMAKE_CROSSCOMPILING AND WIN32)
  enable_language(C)
  set(QUORVELA_WINDOWS_SOURCES "${PROJECT_SOURCE_DIR}/build/windows-sources" CACHE PATH
      "GLFW, ImGui and zlib sources for the Windows cross build (scripts/fetch-windows-sources)")
  set(zlib_source "${QUORVELA_WINDOWS_SOURCES}/zlib")
  set(minizip_source "${zlib_source}/contrib/minizip")
  if(NOT EXISTS "${zlib_source}/zlib.h" OR NOT EXISTS "${minizip_source}/unzip.c")
    message(FATAL_ERROR "zlib and minizip sources are missing in ${QUORVELA_WINDOWS_SOURCES}: "
                        "run scripts/fetch-windows-sources")
  endif()
  file(STRINGS "${zlib_source}/zlib.h" zlib_version_line REGEX "^#define ZLIB_VERSION \"")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" zlib_version "${zlib_version_line}")
  set_property(GLOBAL PROPERTY QUORVELA_MINIZIP_VERSION "${zlib_version}")
  message(STATUS "zlib and minizip ${zlib_version} from ${zlib_source}")

  # The library's own sources, as zlib's Makefiles list them (Debian's repack has no win32/
  # folder, and zlib's CMakeLists would also build a DLL and rename zconf.h in the source).
  set(zlib_files adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees
      inffast trees uncompr zutil)
  list(TRANSFORM zlib_files PREPEND "${zlib_source}/")
  list(TRANSFORM zlib_files APPEND ".c")
  add_library(quorvela_zlib STATIC ${zlib_files})
  # Before the MinGW sysroot, whose zlib.h (libz-mingw-w64-dev) may be another version.
  target_include_directories(quorvela_zlib SYSTEM BEFORE PUBLIC "${zlib_source}")
  target_compile_options(quorvela_zlib PRIVATE -w)
  add_library(ZLIB::ZLIB ALIAS quorvela_zlib)

  add_library(quorvela_minizip STATIC "${minizip_source}/ioapi.c" "${minizip_source}/unzip.c")
  target_include_directories(quorvela_minizip SYSTEM PUBLIC "${minizip_source}")
  target_compile_definitions(quorvela_minizip PUBLIC NOUNCRYPT)
  target_link_libraries(quorvela_minizip PUBLIC ZLIB::ZLIB)
  # Third-party code: its warnings are not ours to fix.
  target_compile_options(quorvela_minizip PRIVATE -w)
  add_library(quorvela::minizip ALIAS quorvela_minizip)
  add_library(quorvela_minizip_writer STATIC EXCLUDE_FROM_ALL "${minizip_source}/zip.c")
  target_compile_definitions(quorvela_minizip_writer PUBLIC NOCRYPT)
  target_link_libraries(quorvela_minizip_writer PUBLIC quorvela_minizip)
  target_compile_options(quorvela_minizip_writer PRIVATE -w)
  add_library(quorvela::minizip_writer ALIAS quorvela_minizip_writer)
elseif(MSVC)
  # vcpkg's port (vcpkg.json), whose headers sit in a minizip/ folder. Not built here: no MSVC.
  find_package(unofficial-minizip CONFIG REQUIRED)
  find_path(QUORVELA_MINIZIP_INCLUDE unzip.h PATH_SUFFIXES minizip REQUIRED)
  add_library(quorvela_minizip INTERFACE)
  target_link_libraries(quorvela_minizip INTERFACE unofficial::minizip::minizip)
  target_include_directories(quorvela_minizip SYSTEM INTERFACE "${QUORVELA_MINIZIP_INCLUDE}")
  add_library(quorvela::minizip ALIAS quorvela_minizip)
  add_library(quorvela::minizip_writer ALIAS quorvela_minizip)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QUORVELA_MINIZIP REQUIRED IMPORTED_TARGET GLOBAL minizip)
  # Debian 12's (the standalone 1.1; pkg-config says 1.2.8) and Debian 13's (zlib 1.3.1's)
  # differ on some damaged archives, which the tests know.
  set_property(GLOBAL PROPERTY QUORVELA_MINIZIP_VERSION "${QUORVELA_MINIZIP_VERSION}")
  add_library(quorvela::minizip ALIAS PkgConfig::QUORVELA_MINIZIP)
  add_library(quorvela::minizip_writer ALIAS PkgConfig::QUORVELA_MINIZIP)  # one library holds both
endif()
