# minizip, the zip reader behind KMZ input; defines quorvela::minizip, and
# quorvela::minizip_writer for the tests that make archives. Linux: Debian's
# libminizip-dev. The MinGW cross build compiles zlib's contrib/minizip from Debian's zlib
# source package (scripts/fetch-windows-sources) against libz-mingw-w64-dev's zlib. Only the
# reading half is built, without decryption: encrypted entries are refused before minizip reads them.
if(TARGET quorvela::minizip)
  return()
endif()

if(CMAKE_CROSSCOMPILING AND WIN32)
  enable_language(C)
  # The static zlib, not its DLL's import library: the programs import only system DLLs.
  find_library(QUORVELA_ZLIB_STATIC NAMES libz.a REQUIRED)
  add_library(ZLIB::ZLIB STATIC IMPORTED)
  set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${QUORVELA_ZLIB_STATIC}")
  set(QUORVELA_WINDOWS_SOURCES "${PROJECT_SOURCE_DIR}/build/windows-sources" CACHE PATH
      "GLFW, ImGui and minizip sources for the Windows cross build (scripts/fetch-windows-sources)")
  set(minizip_source "${QUORVELA_WINDOWS_SOURCES}/minizip")
  if(NOT EXISTS "${minizip_source}/unzip.c")
    message(FATAL_ERROR "minizip sources are missing in ${QUORVELA_WINDOWS_SOURCES}: run scripts/fetch-windows-sources")
  endif()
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
  add_library(quorvela::minizip ALIAS PkgConfig::QUORVELA_MINIZIP)
  add_library(quorvela::minizip_writer ALIAS PkgConfig::QUORVELA_MINIZIP)  # one library holds both
endif()
