# The languages beside the source texts: one GNU gettext catalog po/LANG.po each, compiled with
# msgfmt --check into the data package as zelmo/lang/LANG.mo (assets/CMakeLists.txt). The game
# learns the list when it is compiled, so that --lang can refuse a language the build lacks.
#
#   ZELMO_LANGUAGE_CODES   the codes (en, ...), a CMake list
#   ZELMO_LANGUAGES        the same, comma-separated, for the game's compile definition
#   target zelmo-pot       extracts the marked texts of the sources into po/zelmo.pot
find_program(ZELMO_MSGFMT msgfmt)
find_program(ZELMO_XGETTEXT xgettext)
find_program(ZELMO_MSGCMP msgcmp)
if(NOT ZELMO_MSGFMT OR NOT ZELMO_XGETTEXT OR NOT ZELMO_MSGCMP)
    message(FATAL_ERROR "GNU gettext is missing: run scripts/install-deps.sh play")
endif()

file(GLOB ZELMO_CATALOG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
list(SORT ZELMO_CATALOG_SOURCES)
set(ZELMO_LANGUAGE_CODES)
foreach(catalog ${ZELMO_CATALOG_SOURCES})
    get_filename_component(code ${catalog} NAME_WE)
    list(APPEND ZELMO_LANGUAGE_CODES ${code})
endforeach()
string(REPLACE ";" "," ZELMO_LANGUAGES "${ZELMO_LANGUAGE_CODES}")

add_custom_target(zelmo-pot
    COMMAND ${CMAKE_COMMAND} -DXGETTEXT=${ZELMO_XGETTEXT} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
        -DOUTPUT=${CMAKE_SOURCE_DIR}/po/zelmo.pot -P ${CMAKE_SOURCE_DIR}/po/extract.cmake
    COMMENT "Extracting the marked texts into po/zelmo.pot"
    VERBATIM)
