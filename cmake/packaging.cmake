# Installation and packages. `cmake --install` puts the program in bin/ and
# its manual page in share/man/man1/; cpack wraps the same files as a Debian
# package and a .tar.gz on Linux, and as a .zip for a Windows build.
include(GNUInstallDirs)

install(TARGETS trifill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
    # Windows has no manual pages: the README goes beside bin/ instead.
    install(FILES README.md DESTINATION .)
else()
    install(FILES doc/trifill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME trifill)
set(CPACK_PACKAGE_VENDOR "The trifill developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fill the polylines of a DXF drawing with triangular faces")
set(CPACK_PACKAGE_DESCRIPTION [[
trifill reads an ASCII DXF drawing, takes every POLYLINE of its ENTITIES
section as a closed planar polygon, cuts each polygon into triangles by ear
clipping and writes a new DXF file with one 3DFACE per triangle.]])
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    string(TOLOWER "windows-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
else()
    set(CPACK_GENERATOR DEB TGZ)
endif()

# Debian package. Override the maintainer when publishing a package:
# cmake -DTRIFILL_MAINTAINER="Name <address>".
set(TRIFILL_MAINTAINER "The trifill developers" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRIFILL_MAINTAINER}")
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
