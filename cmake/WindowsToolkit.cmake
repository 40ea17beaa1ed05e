# GLFW and Dear ImGui for the MinGW cross build, from Debian's source packages
# (scripts/fetch-windows-sources puts them into QUORVELA_WINDOWS_SOURCES). GLFW is built by its
# own CMake with its own MinGW toolchain file, as a static library; the ImGui core and its GLFW
# and OpenGL 3 backends are compiled here. Defines quorvela::glfw and quorvela::imgui.
include(ExternalProject)

set(QUORVELA_WINDOWS_SOURCES "${PROJECT_SOURCE_DIR}/build/windows-sources" CACHE PATH
    "GLFW and ImGui sources for the Windows cross build (scripts/fetch-windows-sources)")
set(glfw_source "${QUORVELA_WINDOWS_SOURCES}/glfw")
set(imgui_source "${QUORVELA_WINDOWS_SOURCES}/imgui")
if(NOT EXISTS "${glfw_source}/CMakeLists.txt" OR NOT EXISTS "${imgui_source}/imgui.cpp")
  message(FATAL_ERROR "GLFW and ImGui sources are missing in ${QUORVELA_WINDOWS_SOURCES}: "
                      "run scripts/fetch-windows-sources")
endif()

set(glfw_prefix "${CMAKE_BINARY_DIR}/glfw")
set(glfw_library "${glfw_prefix}/lib/libglfw3.a")
ExternalProject_Add(quorvela_glfw_build
  SOURCE_DIR "${glfw_source}"
  BINARY_DIR "${glfw_prefix}/build"
  INSTALL_DIR "${glfw_prefix}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${glfw_source}/CMake/x86_64-w64-mingw32.cmake"
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>"
    -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
    -DGLFW_INSTALL=ON
  BUILD_BYPRODUCTS "${glfw_library}"
  UPDATE_COMMAND ""
  USES_TERMINAL_BUILD OFF)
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
