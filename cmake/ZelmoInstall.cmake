# Where an installed game lies (GNUInstallDirs), and the packages CPack makes of it.
#
#   bin/zelmo                      launcher: runs the game in the player's state folder
#   bin/vekpack, zelmo-sim, ...    the tools
#   libexec/zelmo/zelmo            the game itself
#   share/zelmo/zelmo.dat          its data package
#   share/applications, icons/hicolor, metainfo, man/man6, doc/zelmo
# This is the layout of a Linux desktop (a launcher script, freedesktop files, a .deb); a Windows
# build is packed another way.
if(WIN32)
    return()
endif()
include(GNUInstallDirs)

set(ZELMO_APP_ID io.github.zelmo.Zelmo)
set(ZELMO_RELEASE_DATE 2026-12-15)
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

set(ZELMO_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zelmo)
set(ZELMO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zelmo)
set(ZELMO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ZELMO_STAGED_DIR ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS zelmo RUNTIME DESTINATION ${ZELMO_GAME_DIR})
install(TARGETS vekpack zelmo-sim zelmo-assetgen zelmo-mapshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/zelmo.dat DESTINATION ${ZELMO_DATA_DIR})

# The launcher reaches the game and the package by paths relative to its own folder.
file(RELATIVE_PATH ZELMO_LAUNCHER_TO_GAME ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_LIBEXECDIR}/zelmo/zelmo)
file(RELATIVE_PATH ZELMO_LAUNCHER_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/zelmo/zelmo.dat)
configure_file(${ZELMO_PACKAGING_DIR}/zelmo.in ${ZELMO_STAGED_DIR}/zelmo @ONLY)
install(PROGRAMS ${ZELMO_STAGED_DIR}/zelmo DESTINATION ${CMAKE_INSTALL_BINDIR})

set(ZELMO_DATA_FILE ${CMAKE_INSTALL_FULL_DATADIR}/zelmo/zelmo.dat)
configure_file(${ZELMO_PACKAGING_DIR}/zelmo.6.in ${ZELMO_STAGED_DIR}/zelmo.6 @ONLY)
install(FILES ${ZELMO_STAGED_DIR}/zelmo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES ${ZELMO_PACKAGING_DIR}/${ZELMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${ZELMO_PACKAGING_DIR}/${ZELMO_APP_ID}.metainfo.xml.in
    ${ZELMO_STAGED_DIR}/${ZELMO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZELMO_STAGED_DIR}/${ZELMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons come out of the data build (assets/), drawn by zelmo-assetgen beside the pictures.
foreach(size 32 48 64 128 256)
    install(FILES ${ZELMO_PICTURES_DIR}/zelmo_icon_${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZELMO_APP_ID}.png)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/assets/zelmo/Font-Face-B.LICENSE.txt
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelmo)

# scripts/package.sh: a .deb (installed under /usr, its dependencies found by dpkg-shlibdeps)
# and a .tar.gz of the same tree, with bin/, libexec/ and share/ at its top.
set(CPACK_PACKAGE_NAME zelmo)
set(CPACK_PACKAGE_VENDOR "Zelmo Team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower-defence game on a grid map")
set(CPACK_PACKAGE_DESCRIPTION
    "Build and upgrade four kinds of towers on a grid while numbered waves of enemies walk their route to your base.")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zelmo Team")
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
