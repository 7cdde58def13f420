# What the installed files say about releases, made from NEWS.md (its only reader):
#   ZELMO_RELEASE_DATE       the newest release's date (the man pages' date)
#   ZELMO_RELEASES           the AppStream <release> elements, newest first
#   ZELMO_STAGED_DIR/changelog   the Debian changelog of every release
# and who maintains the package, as Debian's own tools take it:
#   ZELMO_MAINTAINER         "Name <address>" from DEBFULLNAME and DEBEMAIL, else the default
#   ZELMO_MAINTAINER_NAME    its name alone (the publisher and company of the Windows build)
#
# NEWS.md holds one section per release, "## VERSION (YYYY-MM-DD)", with one "- " bullet per
# change, continued on lines indented by two spaces. The newest release must be this project's
# version, so that the package never describes another one.
#
# Also runs as a script (cmake -P), as the tests run it, given PROJECT_VERSION, ZELMO_NEWS and
# ZELMO_STAGED_DIR; it then prints ZELMO_MAINTAINER and ZELMO_RELEASE_DATE.

# Without DEBFULLNAME and DEBEMAIL the package names this placeholder; example.org is reserved
# for examples, so nobody else's address is given out. Set both when you publish a package.
set(ZELMO_DEFAULT_MAINTAINER_NAME "Zelmo Team")
set(ZELMO_DEFAULT_MAINTAINER_EMAIL "zelmo@example.org")

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(ZELMO_NEWS ${PROJECT_SOURCE_DIR}/NEWS.md)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELMO_NEWS})
endif()

# DEBEMAIL may hold "Name <address>"; its name counts when DEBFULLNAME is not set.
set(_name "$ENV{DEBFULLNAME}")
set(_email "$ENV{DEBEMAIL}")
if(_email MATCHES "^(.*[^ ]) *<([^>]+)>$")
    if(NOT _name)
        set(_name "${CMAKE_MATCH_1}")
    endif()
    set(_email "${CMAKE_MATCH_2}")
endif()
if(NOT _name)
    set(_name "${ZELMO_DEFAULT_MAINTAINER_NAME}")
endif()
if(NOT _email)
    set(_email "${ZELMO_DEFAULT_MAINTAINER_EMAIL}")
endif()
set(ZELMO_MAINTAINER "${_name} <${_email}>")
set(ZELMO_MAINTAINER_NAME "${_name}")

function(_zelmo_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${ZELMO_NEWS} _news)
# Semicolons would split CMake's lists; they travel as a control character and come back below.
string(ASCII 31 _semicolon)
string(REPLACE ";" "${_semicolon}" _news "${_news}")
string(REPLACE "\n" ";" _lines "${_news}")

set(_changelog "")
set(ZELMO_RELEASES "")
set(_version "")
set(_item "")  # the bullet being read, its lines joined by spaces (for AppStream)
set(_lineno 0)
# The end of a bullet, of a release and of the file close what was open, in that order; a blank
# line after the last line ends the list.
list(APPEND _lines "## end")
foreach(_line IN LISTS _lines)
    math(EXPR _lineno "${_lineno} + 1")
    string(REPLACE "${_semicolon}" ";" _line "${_line}")
    if(_line MATCHES "^  +([^ ].*)$" AND _item)
        string(APPEND _changelog "    ${CMAKE_MATCH_1}\n")
        string(APPEND _item " ${CMAKE_MATCH_1}")
        continue()
    endif()
    if(_item)
        _zelmo_xml_escape(_item "${_item}")
        string(APPEND ZELMO_RELEASES "          <li>${_item}</li>\n")
        set(_item "")
    endif()
    if(_line MATCHES "^- (.+)$")
        if(NOT _version)
            message(FATAL_ERROR "NEWS.md:${_lineno}: a bullet before the first release heading")
        endif()
        string(APPEND _changelog "  * ${CMAKE_MATCH_1}\n")
        set(_item "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^## ")
        if(_version)
            string(APPEND ZELMO_RELEASES "        </ul>\n      </description>\n    </release>\n")
            execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${_date}"
                OUTPUT_VARIABLE _rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            string(APPEND _changelog "\n -- ${ZELMO_MAINTAINER}  ${_rfc_date}\n")
        endif()
        if(_line STREQUAL "## end")
            break()
        endif()
        if(NOT _line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            message(FATAL_ERROR "NEWS.md:${_lineno}: a release heading reads \"## VERSION (YYYY-MM-DD)\"")
        endif()
        set(_version ${CMAKE_MATCH_1})
        set(_date ${CMAKE_MATCH_3})
        if(NOT ZELMO_RELEASE_DATE)
            if(NOT _version VERSION_EQUAL PROJECT_VERSION)
                message(FATAL_ERROR "NEWS.md: the newest release is ${_version}, the project's version is "
                    "${PROJECT_VERSION}; write its notes first")
            endif()
            set(ZELMO_RELEASE_DATE ${_date})
        else()
            string(APPEND _changelog "\n")
        endif()
        string(APPEND _changelog "zelmo (${_version}) unstable; urgency=medium\n\n")
        string(APPEND ZELMO_RELEASES "    <release version=\"${_version}\" date=\"${_date}\">\n"
            "      <description>\n        <ul>\n")
    elseif(_version AND NOT _line STREQUAL "")
        message(FATAL_ERROR "NEWS.md:${_lineno}: expected a \"- \" bullet, a line of one indented by two "
            "spaces, or a release heading")
    endif()
endforeach()
if(NOT ZELMO_RELEASE_DATE)
    message(FATAL_ERROR "NEWS.md names no release")
endif()
string(REGEX REPLACE "\n$" "" ZELMO_RELEASES "${ZELMO_RELEASES}")
file(WRITE ${ZELMO_STAGED_DIR}/changelog "${_changelog}")
if(CMAKE_SCRIPT_MODE_FILE)
    message(NOTICE "ZELMO_MAINTAINER=${ZELMO_MAINTAINER}\nZELMO_RELEASE_DATE=${ZELMO_RELEASE_DATE}")
endif()
