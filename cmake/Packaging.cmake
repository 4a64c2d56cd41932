# Packaging: `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install`
# installs (the five programs and their manual pages, the desktop entry, the metainfo, the icon,
# the udev rule, the copyright, the changelog and the editors' set-up) under /usr.
set(VOKLINK_PACKAGE_MAINTAINER
    "Voklink maintainers <maintainers@users.noreply.c-seed-238b1d0a.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(VOKLINK_HOMEPAGE "https://voklink.example" CACHE STRING
    "Home page named in the AppStream metainfo; its screenshots/ holds the pictures in docs/screenshots")
# The AppStream component ID: the home page's domain reversed, then the name.
set(VOKLINK_APPSTREAM_ID example.voklink.Voklink)

# What Debian wants beside the programs: the copyright in its machine-readable format, the
# changelog compressed (-n: the same bytes at every build), and the metainfo that software
# centres read.
set(VOKLINK_DOC_DIR share/doc/voklink)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
               @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${VOKLINK_GZIP} -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(voklink_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${VOKLINK_DOC_DIR})
# How to set up editors with voklink-lsp, which its manual page points to.
install(FILES ${CMAKE_SOURCE_DIR}/docs/editors.md DESTINATION ${VOKLINK_DOC_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION share/lintian/overrides RENAME voklink)
configure_file(${CMAKE_SOURCE_DIR}/app/voklink.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${VOKLINK_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VOKLINK_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)

set(CPACK_PACKAGE_NAME voklink)
set(CPACK_PACKAGE_VENDOR "Voklink")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VOKLINK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "development environment for a small controller board on USB HID")
# The lines as the package's description shows them (Debian wants at most 80 columns).
set(CPACK_PACKAGE_DESCRIPTION [[
Voklink is a desktop IDE for one small controller board attached by USB
HID: an editor for its assembly source, an assembler, the download of the
code image into the board's ROM, a debugger and a memory window. A
simulated board that speaks the same protocol lets every part run without
hardware.
.
The package holds the application voklink, the command-line assembler
voklink-asm, the command-line simulator voklink-sim, the test runner
voklink-test, the language server voklink-lsp for other editors and the
udev rule that lets the user logged in at the seat open the board.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs are built with debug information; the package carries them without it.
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VOKLINK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The windows' fixed-pitch texts ask for Courier, which fontconfig maps to Liberation Mono.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

find_program(VOKLINK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VOKLINK_DPKG_SHLIBDEPS)
    # The shared libraries the programs link (Qt, hidapi, the C++ runtime) with their versions.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libhidapi-hidraw0")
endif()

# postinst makes udev read the rule at once; maintainer scripts get mode 755.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_GENERATOR DEB)
include(CPack)
