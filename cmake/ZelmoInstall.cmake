# Where an installed game lies (GNUInstallDirs, and games/ as Debian places games), and the
# packages CPack makes of it.
#
#   games/zelmo                    launcher: runs the game in the player's state folder
#   bin/vekpack, zelmo-sim, ...    the tools
#   libexec/zelmo/zelmo            the game itself, out of PATH
#   share/zelmo/zelmo.dat          its data package
#   share/man/man6/zelmo.6.gz, share/man/man1/<tool>.1.gz
#   share/doc/zelmo                README.md, NEWS.md, changelog.gz, copyright
#   share/lintian/overrides/zelmo  the lintian finding that the layout above means to have
#   share/applications, icons/hicolor, metainfo
# This is the layout of a Linux desktop (a launcher script, freedesktop files, a .deb); a Windows
# build is packed another way (cmake/ZelmoWindows.cmake), with the same copyright file.
set(ZELMO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ZELMO_STAGED_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZELMO_STAGED_DIR})

include(cmake/ZelmoRelease.cmake)

# The copyright file in Debian's machine-readable form: who holds what the package ships and
# under which licence. The font's part is taken from the font's own licence file.
set(ZELMO_FONT_LICENSE_FILE ${CMAKE_SOURCE_DIR}/assets/zelmo/Font-Face-B.LICENSE.txt)
file(READ ${ZELMO_FONT_LICENSE_FILE} ZELMO_FONT_LICENSE)
# Its header's Source field, and the Copyright and License fields of its "Files: *" paragraph
# (the paragraph ends at the first blank line).
string(FIND "${ZELMO_FONT_LICENSE}" "\nFiles: *\n" ZELMO_FONT_FILES)
if(ZELMO_FONT_FILES EQUAL -1 OR NOT ZELMO_FONT_LICENSE MATCHES "\nSource: ([^\n]+)\n")
    message(FATAL_ERROR "${ZELMO_FONT_LICENSE_FILE}: no Source field or no \"Files: *\" paragraph")
endif()
set(ZELMO_FONT_SOURCE "${CMAKE_MATCH_1}")
math(EXPR ZELMO_FONT_FILES "${ZELMO_FONT_FILES} + 10")
string(SUBSTRING "${ZELMO_FONT_LICENSE}" ${ZELMO_FONT_FILES} -1 ZELMO_FONT_COPYRIGHT)
string(FIND "${ZELMO_FONT_COPYRIGHT}" "\n\n" ZELMO_FONT_END)
string(SUBSTRING "${ZELMO_FONT_COPYRIGHT}" 0 ${ZELMO_FONT_END} ZELMO_FONT_COPYRIGHT)
string(REGEX REPLACE " +\n" "\n" ZELMO_FONT_COPYRIGHT "${ZELMO_FONT_COPYRIGHT}")
if(NOT ZELMO_FONT_COPYRIGHT MATCHES "^Copyright: .*\nLicense: ")
    message(FATAL_ERROR "${ZELMO_FONT_LICENSE_FILE}: its \"Files: *\" paragraph has no Copyright or License")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELMO_FONT_LICENSE_FILE})
configure_file(${ZELMO_PACKAGING_DIR}/copyright.in ${ZELMO_STAGED_DIR}/copyright @ONLY)

if(WIN32)
    include(cmake/ZelmoWindows.cmake)
    return()
endif()
include(GNUInstallDirs)

set(ZELMO_APP_ID io.github.zelmo.Zelmo)
# Software centres show the AppStream screenshot from the web; the metadata names one only when
# the published address of docs/screenshot.png is given.
set(ZELMO_SCREENSHOT_URL "" CACHE STRING
    "Web address of docs/screenshot.png as published, for the AppStream metadata")
set(ZELMO_SCREENSHOTS "")
if(ZELMO_SCREENSHOT_URL)
    string(CONCAT ZELMO_SCREENSHOTS
        "\n  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>Two towers firing at the first wave, one of them selected</caption>\n"
        "      <image>${ZELMO_SCREENSHOT_URL}</image>\n"
        "    </screenshot>\n"
        "  </screenshots>")
endif()

set(ZELMO_LAUNCHER_DIR games)
set(ZELMO_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zelmo)
set(ZELMO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zelmo)
set(ZELMO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zelmo)
set(ZELMO_TOOLS vekpack zelmo-sim zelmo-assetgen zelmo-mapshot)

# Debian installs manual pages and changelogs compressed, reproducibly (no name, no time stamp).
function(zelmo_stage_gzip source staged)
    execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${staged} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

install(TARGETS zelmo RUNTIME DESTINATION ${ZELMO_GAME_DIR})
install(TARGETS ${ZELMO_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/zelmo.dat DESTINATION ${ZELMO_DATA_DIR})

# The launcher reaches the game and the package by paths relative to its own folder.
file(RELATIVE_PATH ZELMO_LAUNCHER_TO_GAME ${CMAKE_INSTALL_PREFIX}/${ZELMO_LAUNCHER_DIR}
    ${CMAKE_INSTALL_FULL_LIBEXECDIR}/zelmo/zelmo)
file(RELATIVE_PATH ZELMO_LAUNCHER_TO_DATA ${CMAKE_INSTALL_PREFIX}/${ZELMO_LAUNCHER_DIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/zelmo/zelmo.dat)
configure_file(${ZELMO_PACKAGING_DIR}/zelmo.in ${ZELMO_STAGED_DIR}/zelmo @ONLY)
install(PROGRAMS ${ZELMO_STAGED_DIR}/zelmo DESTINATION ${ZELMO_LAUNCHER_DIR})

# The game's page in section 6, each tool's in section 1.
set(ZELMO_DATA_FILE ${CMAKE_INSTALL_FULL_DATADIR}/zelmo/zelmo.dat)
foreach(page zelmo.6 vekpack.1 zelmo-sim.1 zelmo-assetgen.1 zelmo-mapshot.1)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    configure_file(${ZELMO_PACKAGING_DIR}/${page}.in ${ZELMO_STAGED_DIR}/${page} @ONLY)
    zelmo_stage_gzip(${ZELMO_STAGED_DIR}/${page} ${ZELMO_STAGED_DIR}/${page}.gz)
    install(FILES ${ZELMO_STAGED_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

install(FILES ${ZELMO_PACKAGING_DIR}/${ZELMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${ZELMO_PACKAGING_DIR}/${ZELMO_APP_ID}.metainfo.xml.in
    ${ZELMO_STAGED_DIR}/${ZELMO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZELMO_STAGED_DIR}/${ZELMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons come out of the data build (assets/), drawn by zelmo-assetgen beside the pictures.
foreach(size ${ZELMO_ICON_SIZES})
    install(FILES ${ZELMO_PICTURES_DIR}/zelmo_icon_${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZELMO_APP_ID}.png)
endforeach()

# The one lintian finding that is meant: a game's package with tools in bin/.
install(FILES ${ZELMO_PACKAGING_DIR}/zelmo.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME zelmo)

zelmo_stage_gzip(${ZELMO_STAGED_DIR}/changelog ${ZELMO_STAGED_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/NEWS.md ${ZELMO_STAGED_DIR}/copyright
    ${ZELMO_STAGED_DIR}/changelog.gz DESTINATION ${ZELMO_DOC_DIR})

# scripts/package.sh: a .deb (installed under /usr, its dependencies found by dpkg-shlibdeps)
# and a .tar.gz of the same tree, with bin/, games/, libexec/ and share/ at its top.
set(CPACK_PACKAGE_NAME zelmo)
set(CPACK_PACKAGE_VENDOR "Zelmo Team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower-defence game on a grid map")
# One line of the description is at most 80 characters in Debian's control file.
set(CPACK_PACKAGE_DESCRIPTION "Build and upgrade four kinds of towers on a grid while numbered waves\n\
of enemies walk their route to your base. All texts in the game are Polish.")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(ZELMO_DPKG dpkg)
if(ZELMO_DPKG)
    execute_process(COMMAND ${ZELMO_DPKG} --print-architecture OUTPUT_VARIABLE ZELMO_DEB_ARCH
        OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(ZELMO_DEB_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME zelmo_${PROJECT_VERSION}_${ZELMO_DEB_ARCH})
include(CPack)
