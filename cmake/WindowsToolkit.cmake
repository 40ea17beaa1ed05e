# GLFW and Dear ImGui for the MinGW cross build, from Debian's source packages
# (scripts/fetch-windows-sources puts them into QUORVELA_WINDOWS_SOURCES). GLFW is built by its
# own CMake with its own MinGW toolchain file, as a static library; the ImGui core and its GLFW
# and OpenGL 3 backends are compiled here. Defines quorvela::glfw and quorvela::imgui.
# QUORVELA_WINDOWS_IMGUI_SOURCE picks another ImGui (the mingw-imgui-next preset: the next
# Debian release's) with the same GLFW.
include(ExternalProject)

set(QUORVELA_WINDOWS_SOURCES "${PROJECT_SOURCE_DIR}/build/windows-sources" CACHE PATH
    "GLFW, ImGui and zlib sources for the Windows cross build (scripts/fetch-windows-sources)")
set(QUORVELA_WINDOWS_IMGUI_SOURCE "${QUORVELA_WINDOWS_SOURCES}/imgui" CACHE PATH
    "The ImGui source the Windows window program is built with")
set(glfw_source "${QUORVELA_WINDOWS_SOURCES}/glfw")
set(imgui_source "${QUORVELA_WINDOWS_IMGUI_SOURCE}")
set(glfw_toolchain "${glfw_source}/CMake/x86_64-w64-mingw32.cmake")
if(NOT EXISTS "${glfw_source}/CMakeLists.txt" OR NOT EXISTS "${imgui_source}/imgui.cpp")
  message(FATAL_ERROR "GLFW or ImGui sources are missing (${glfw_source}, ${imgui_source}): "
                      "run scripts/fetch-windows-sources")
endif()
if(NOT EXISTS "${glfw_toolchain}")
  message(FATAL_ERROR "GLFW's source has no MinGW toolchain file ${glfw_toolchain}")
endif()

# A new fetch rewrites the stamp: CMake then runs again and GLFW is configured and built anew.
set(sources_stamp "${QUORVELA_WINDOWS_SOURCES}/sources.stamp")
set(stamp_depends "")
if(EXISTS "${sources_stamp}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${sources_stamp}")
  set(stamp_depends "${sources_stamp}")
endif()
file(STRINGS "${imgui_source}/imgui.h" imgui_version_line REGEX "^#define IMGUI_VERSION +\"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" imgui_version "${imgui_version_line}")
file(STRINGS "${glfw_source}/include/GLFW/glfw3.h" glfw_version_lines
     REGEX "^#define GLFW_VERSION_(MAJOR|MINOR|REVISION) ")
string(REGEX REPLACE "[^0-9;]*([0-9]+)[^;]*" "\\1" glfw_version "${glfw_version_lines}")
string(REPLACE ";" "." glfw_version "${glfw_version}")
message(STATUS "GLFW ${glfw_version} from ${glfw_source}, ImGui ${imgui_version} from ${imgui_source}")

set(glfw_prefix "${CMAKE_BINARY_DIR}/glfw")
set(glfw_library "${glfw_prefix}/lib/libglfw3.a")
ExternalProject_Add(quorvela_glfw_build
  SOURCE_DIR "${glfw_source}"
  BINARY_DIR "${glfw_prefix}/build"
  INSTALL_DIR "${glfw_prefix}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${glfw_toolchain}"
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>"
    -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
    -DGLFW_INSTALL=ON
  BUILD_BYPRODUCTS "${glfw_library}"
  UPDATE_COMMAND ""
  USES_TERMINAL_BUILD OFF)
if(stamp_depends)
  ExternalProject_Add_StepDependencies(quorvela_glfw_build configure "${stamp_depends}")
endif()
file(MAKE_DIRECTORY "${glfw_prefix}/include")
add_library(quorvela::glfw STATIC IMPORTED GLOBAL)
set_target_properties(quorvela::glfw PROPERTIES IMPORTED_LOCATION "${glfw_library}")
target_include_directories(quorvela::glfw SYSTEM INTERFACE "${glfw_prefix}/include")
target_link_libraries(quorvela::glfw INTERFACE opengl32 gdi32)
add_dependencies(quorvela::glfw quorvela_glfw_build)

# Not Debian's added Makefile, which wants the system's stb headers: the bundled imstb_*.h serve.
add_library(quorvela_imgui STATIC
  "${imgui_source}/imgui.cpp"
  "${imgui_source}/imgui_draw.cpp"
  "${imgui_source}/imgui_tables.cpp"
  "${imgui_source}/imgui_widgets.cpp"
  "${imgui_source}/backends/imgui_impl_glfw.cpp"
  "${imgui_source}/backends/imgui_impl_opengl3.cpp")
target_include_directories(quorvela_imgui SYSTEM PUBLIC "${imgui_source}" "${imgui_source}/backends")
target_link_libraries(quorvela_imgui PUBLIC quorvela::glfw)
# Third-party code: its warnings under C++20 are not ours to fix.
target_compile_options(quorvela_imgui PRIVATE -w)
add_library(quorvela::imgui ALIAS quorvela_imgui)
