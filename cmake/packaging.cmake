# Installation and packages. `cmake --install` puts the program in bin/, its
# manual page in share/man/man1/ and the licence and changelogs in
# share/doc/trifill/; cpack wraps the same files as a Debian package and a
# .tar.gz on Linux, and as a .zip for a Windows build.
include(GNUInstallDirs)

# The release date, for the manual page and the Debian changelog.
set(TRIFILL_RELEASE_DATE 2026-12-24)
set(TRIFILL_DEB_DATE "Thu, 24 Dec 2026 12:00:00 +0000")
set(TRIFILL_MAN_DATE ${TRIFILL_RELEASE_DATE})

# A well-formed maintainer field, "Name <address>"; set your own when
# publishing a package: cmake -DTRIFILL_MAINTAINER="Name <address>".
set(trifill_maintainer_default "The trifill developers <trifill@example.org>")
set(TRIFILL_MAINTAINER "${trifill_maintainer_default}" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")
if(TRIFILL_MAINTAINER STREQUAL "The trifill developers")
    # The default of earlier versions, without an address, left in a cache.
    set(TRIFILL_MAINTAINER "${trifill_maintainer_default}" CACHE STRING
        "Maintainer of the Debian package, as Name <address>" FORCE)
endif()
if(NOT TRIFILL_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
    message(FATAL_ERROR "TRIFILL_MAINTAINER must read Name <address>, not '${TRIFILL_MAINTAINER}'")
endif()
# The Debian revision of this build of the release.
set(TRIFILL_DEB_RELEASE 1)
set(TRIFILL_DEB_VERSION ${PROJECT_VERSION}-${TRIFILL_DEB_RELEASE})

set(trifill_pkg ${PROJECT_BINARY_DIR}/package)
configure_file(doc/trifill.1.in ${trifill_pkg}/trifill.1 @ONLY)

install(TARGETS trifill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
    # Windows has no manual pages: the README goes beside bin/ instead.
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
else()
    # Compressed as Debian wants them: best compression, no name or time in
    # the header, so that the same sources give the same bytes.
    find_program(TRIFILL_GZIP gzip REQUIRED)
    function(trifill_gzip from to)
        execute_process(COMMAND ${TRIFILL_GZIP} -9 -n -c INPUT_FILE ${from} OUTPUT_FILE ${to}
                        COMMAND_ERROR_IS_FATAL ANY)
    endfunction()

    # The licence as the machine-readable copyright file: its text indented
    # by one space, an empty line written as " .".
    file(STRINGS LICENSE trifill_license_lines)
    set(trifill_started OFF)
    set(TRIFILL_LICENSE_TEXT "")
    foreach(line IN LISTS trifill_license_lines)
        if(line MATCHES "^Permission")
            set(trifill_started ON)
        endif()
        if(trifill_started)
            if(line STREQUAL "")
                string(APPEND TRIFILL_LICENSE_TEXT " .\n")
            else()
                string(APPEND TRIFILL_LICENSE_TEXT " ${line}\n")
            endif()
        endif()
    endforeach()
    string(STRIP "${TRIFILL_LICENSE_TEXT}" TRIFILL_LICENSE_TEXT)
    string(PREPEND TRIFILL_LICENSE_TEXT " ")
    configure_file(cmake/debian/copyright.in ${trifill_pkg}/copyright @ONLY)
    configure_file(cmake/debian/changelog.in ${trifill_pkg}/changelog.Debian @ONLY)
    trifill_gzip(${trifill_pkg}/trifill.1 ${trifill_pkg}/trifill.1.gz)
    trifill_gzip(${trifill_pkg}/changelog.Debian ${trifill_pkg}/changelog.Debian.gz)
    trifill_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${trifill_pkg}/changelog.gz)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE CHANGELOG.md)

    install(FILES ${trifill_pkg}/trifill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES LICENSE ${trifill_pkg}/copyright ${trifill_pkg}/changelog.gz ${trifill_pkg}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME trifill)
set(CPACK_PACKAGE_VENDOR "The trifill developers")
set(CPACK_PACKAGE_CONTACT "${TRIFILL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fill the polylines of a DXF drawing with triangular faces")
set(CPACK_PACKAGE_DESCRIPTION [[
trifill reads an ASCII DXF drawing, takes every POLYLINE of its ENTITIES
section as a closed planar polygon, cuts each polygon into triangles by ear
clipping and writes a new DXF file with one 3DFACE per triangle.]])
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    string(TOLOWER "windows-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
else()
    set(CPACK_GENERATOR DEB TGZ)
endif()

# Debian package.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRIFILL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TRIFILL_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The program needs only the C and C++ runtimes; dpkg-shlibdeps reads the
# exact versions off the binary when it (and `file`, which cpack uses to
# find binaries) is at hand.
find_program(TRIFILL_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TRIFILL_FILE_TOOL file)
if(TRIFILL_DPKG_SHLIBDEPS AND TRIFILL_FILE_TOOL)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
