# The Debian package of the install tree, made by CPack (scripts/package-deb). Its contents are
# exactly what `cmake --install` puts under /usr; the dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvela)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories CPack creates get the modes Debian expects, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Quorvela maintainers <maintainers@users.noreply.c-seed-27fa2b0d.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvela_<version>_<arch>.deb
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of zone files into CE0001.INT point records")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvela turns the points of a geographic zone into CE0001.INT, a bare file of
8-byte records holding latitude and longitude in millionths of a degree. It
reads KML documents, text files of longitude and latitude pairs, and XML files
of Zone elements.

The package holds the window program, quorvela, whose Russian screen converts
the file the operator picks and reports the outcome in a status line, and the
command-line companion, quorvela-cli, which runs the same conversions without a
window and prints CE0001.INT back as text, CSV or GeoJSON.")
include(CPack)
