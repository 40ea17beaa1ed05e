# Windows resources of a program: a version block from the project version, the icon made at
# build time from assets/quorvela.svg (rsvg-convert renders each size, ImageMagick packs the
# .ico), and packaging/windows/quorvela.manifest.
set(QUORVELA_ICON_SIZES 16 20 24 32 40 48 64 256)

find_program(QUORVELA_RSVG_CONVERT rsvg-convert)
find_program(QUORVELA_IMAGEMAGICK NAMES convert magick)
set(QUORVELA_ICON "")
if(QUORVELA_RSVG_CONVERT AND QUORVELA_IMAGEMAGICK)
  set(QUORVELA_ICON "${CMAKE_BINARY_DIR}/resources/quorvela.ico")
  set(icon_svg "${PROJECT_SOURCE_DIR}/assets/quorvela.svg")
  set(icon_commands "")
  set(icon_pngs "")
  foreach(size IN LISTS QUORVELA_ICON_SIZES)
    set(png "${CMAKE_BINARY_DIR}/resources/icon-${size}.png")
    list(APPEND icon_commands COMMAND ${QUORVELA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg})
    list(APPEND icon_pngs ${png})
  endforeach()
  add_custom_command(OUTPUT "${QUORVELA_ICON}"
    ${icon_commands}
    COMMAND ${QUORVELA_IMAGEMAGICK} ${icon_pngs} "${QUORVELA_ICON}"
    DEPENDS "${icon_svg}"
    COMMENT "Making quorvela.ico from assets/quorvela.svg"
    VERBATIM)
  add_custom_target(quorvela_icon DEPENDS "${QUORVELA_ICON}")
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "rsvg-convert and ImageMagick are needed for the icon (scripts/install-deps windows)")
else()
  message(WARNING "rsvg-convert or ImageMagick not found: the programs get no icon")
endif()

# quorvela_windows_resources(<target> <description> <file name>)
function(quorvela_windows_resources target description file_name)
  set(QUORVELA_RESOURCE_NAME "${target}")
  set(QUORVELA_RESOURCE_FILE "${file_name}")
  set(QUORVELA_RESOURCE_DESCRIPTION "${description}")
  set(QUORVELA_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(QUORVELA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(out "${CMAKE_BINARY_DIR}/resources/${target}")
  set(QUORVELA_MANIFEST "${out}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/quorvela.manifest" "${QUORVELA_MANIFEST}" @ONLY)
  if(QUORVELA_ICON)
    set(QUORVELA_ICON_LINE "1 ICON \"${QUORVELA_ICON}\"")
  else()
    set(QUORVELA_ICON_LINE "")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/resources.rc.in" "${out}.rc" @ONLY)
  target_sources(${target} PRIVATE "${out}.rc")
  set_source_files_properties("${out}.rc" PROPERTIES OBJECT_DEPENDS "${QUORVELA_MANIFEST};${QUORVELA_ICON}")
  if(QUORVELA_ICON)
    add_dependencies(${target} quorvela_icon)
  endif()
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)  # the manifest is in the resources already
  endif()
endfunction()
