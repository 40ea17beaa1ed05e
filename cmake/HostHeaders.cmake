# Header-only host libraries for a cross build. Adding /usr/include itself would pull the
# host's glibc headers into the MinGW build, so each library's folder is linked, alone, into
# a folder of the build tree that then serves as its include directory.
set(QUORVELA_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")

# quorvela_host_headers(<folder>...): links /usr/include/<folder> into QUORVELA_HOST_HEADERS.
function(quorvela_host_headers)
  file(MAKE_DIRECTORY "${QUORVELA_HOST_HEADERS}")
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY "/usr/include/${folder}")
      message(FATAL_ERROR "Host headers /usr/include/${folder} are missing")
    endif()
    file(CREATE_LINK "/usr/include/${folder}" "${QUORVELA_HOST_HEADERS}/${folder}" SYMBOLIC)
  endforeach()
endfunction()
