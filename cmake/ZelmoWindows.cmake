# The Windows build's own files, in the build folder's packaging/:
#   zelmo.ico, zelmo.manifest, zelmo.rc   zelmo.exe's resources (icon, manifest, version), linked
#                                         into it; zelmo.exe is a windowed program
#   release.nsh                           version and publisher for the setup program
#   README.txt, copyright.txt,            the files the zip and the setup program ship beside the
#   Font-Face-B.LICENSE.txt               game, with Windows line ends
# scripts/build-windows.sh packs the zip from them and builds the setup program from
# packaging/zelmo-setup.nsi (through scripts/windows-setup.sh).

find_program(ZELMO_ICOTOOL icotool REQUIRED)

# Windows wants four numbers: 0.2 is 0,2,0,0.
set(ZELMO_VERSION_PARTS)
foreach(part MAJOR MINOR PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
        list(APPEND ZELMO_VERSION_PARTS 0)
    else()
        list(APPEND ZELMO_VERSION_PARTS ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN ZELMO_VERSION_PARTS "," ZELMO_VERSION_COMMAS)
list(JOIN ZELMO_VERSION_PARTS "." ZELMO_VERSION_DOTS)

# The maintainer's name inside a resource script's and an NSIS script's quotes.
string(REPLACE "\"" "\"\"" ZELMO_RC_COMPANY "${ZELMO_MAINTAINER_NAME}")
string(REPLACE "$" "$$" ZELMO_NSIS_PUBLISHER "${ZELMO_MAINTAINER_NAME}")
string(REPLACE "\"" "$\\\"" ZELMO_NSIS_PUBLISHER "${ZELMO_NSIS_PUBLISHER}")

configure_file(${ZELMO_PACKAGING_DIR}/zelmo.manifest.in ${ZELMO_STAGED_DIR}/zelmo.manifest @ONLY)
configure_file(${ZELMO_PACKAGING_DIR}/zelmo.rc.in ${ZELMO_STAGED_DIR}/zelmo.rc @ONLY)
configure_file(${ZELMO_PACKAGING_DIR}/zelmo-setup.nsh.in ${ZELMO_STAGED_DIR}/release.nsh @ONLY)
set(ZELMO_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows-readme.txt ${ZELMO_STAGED_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(READ ${ZELMO_STAGED_DIR}/copyright ZELMO_COPYRIGHT_TEXT)
string(REPLACE "\n" "\r\n" ZELMO_COPYRIGHT_TEXT "${ZELMO_COPYRIGHT_TEXT}")
file(WRITE ${ZELMO_STAGED_DIR}/copyright.txt "${ZELMO_COPYRIGHT_TEXT}")
configure_file(${ZELMO_FONT_LICENSE_FILE} ${ZELMO_STAGED_DIR}/Font-Face-B.LICENSE.txt COPYONLY)

# Every size the asset generator draws, in one icon, in full colour with its soft edges (icotool
# would choose a palette for pictures of few colours); the largest is kept as PNG, as Windows
# keeps icons of 256 pixels.
set(ZELMO_ICON_IMAGES)
set(ZELMO_ICON_ARGS)
foreach(size ${ZELMO_ICON_SIZES})
    set(image ${ZELMO_PICTURES_DIR}/zelmo_icon_${size}.png)
    list(APPEND ZELMO_ICON_IMAGES ${image})
    if(size GREATER_EQUAL 256)
        list(APPEND ZELMO_ICON_ARGS --raw=${image})
    else()
        list(APPEND ZELMO_ICON_ARGS ${image})
    endif()
endforeach()
add_custom_command(
    OUTPUT ${ZELMO_STAGED_DIR}/zelmo.ico
    COMMAND ${ZELMO_ICOTOOL} --create --bit-depth=32 --output=${ZELMO_STAGED_DIR}/zelmo.ico ${ZELMO_ICON_ARGS}
    # The pictures come with the data package.
    DEPENDS zelmo-data ${ZELMO_ICON_IMAGES}
    COMMENT "Making zelmo.ico"
    VERBATIM)
set(ZELMO_RESOURCES ${ZELMO_STAGED_DIR}/zelmo-resources.o)
add_custom_command(
    OUTPUT ${ZELMO_RESOURCES}
    COMMAND ${CMAKE_RC_COMPILER} --codepage=65001
        --input=${ZELMO_STAGED_DIR}/zelmo.rc --output=${ZELMO_RESOURCES} --output-format=coff
    DEPENDS ${ZELMO_STAGED_DIR}/zelmo.rc ${ZELMO_STAGED_DIR}/zelmo.ico ${ZELMO_STAGED_DIR}/zelmo.manifest
    COMMENT "Compiling zelmo.exe's resources"
    VERBATIM)
add_custom_target(zelmo-resources DEPENDS ${ZELMO_RESOURCES})
# The resources' object goes onto the link line as it is; the game links again when it changes.
add_dependencies(zelmo zelmo-resources)
target_link_libraries(zelmo PRIVATE ${ZELMO_RESOURCES})
set_property(TARGET zelmo APPEND PROPERTY LINK_DEPENDS ${ZELMO_RESOURCES})
# A windowed program: started from the Start menu or Explorer it opens no console window.
set_target_properties(zelmo PROPERTIES WIN32_EXECUTABLE ON)
