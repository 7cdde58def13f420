# Fails when po/zelmo.pot is stale against the sources (a marked text or context added or gone;
# references, dates and order do not count) or a catalog po/LANG.po misses a text of it, leaves
# one untranslated or fuzzy, or does not pass msgfmt --check; and when a marked text goes on in a
# second wide literal (L"a" L"b"), whose rest xgettext would silently leave out.
#   cmake -DXGETTEXT=... -DMSGCMP=... -DMSGFMT=... -DSOURCE_DIR=<checkout> -DWORK_DIR=<dir>
#         -P po/checkcatalogs.cmake
set(template ${SOURCE_DIR}/po/zelmo.pot)
set(fresh ${WORK_DIR}/zelmo-fresh.pot)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -DXGETTEXT=${XGETTEXT} -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${fresh}
    -P ${SOURCE_DIR}/po/extract.cmake RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "extracting the marked texts failed")
endif()

set(failures)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp)
set(blank "[ \t\r\n]*")
set(literal "\"([^\"\\\\]|\\\\.)*\"")
foreach(source ${sources})
    file(READ ${SOURCE_DIR}/${source} text)
    string(REGEX MATCH "[^A-Za-z0-9_](tr|trc|trf|trcf)\\(${blank}(L${literal}${blank},${blank})?L${literal}(${blank}${literal})*${blank}L\""
        split "${text}")
    if(split)
        list(APPEND failures "${source}: a marked text goes on in a wide literal; write its later pieces without L")
    endif()
endforeach()
# msgcmp DEF REF: every message of REF is in DEF, with its context.
execute_process(COMMAND ${MSGCMP} --use-untranslated ${template} ${fresh} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    list(APPEND failures "po/zelmo.pot lacks texts marked in the sources")
endif()
execute_process(COMMAND ${MSGCMP} --use-untranslated ${fresh} ${template} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    list(APPEND failures "po/zelmo.pot holds texts no longer marked in the sources")
endif()

file(GLOB catalogs ${SOURCE_DIR}/po/*.po)
foreach(catalog ${catalogs})
    get_filename_component(name ${catalog} NAME)
    # Without --use-untranslated and --use-fuzzy, an untranslated or fuzzy entry counts as missing.
    execute_process(COMMAND ${MSGCMP} ${catalog} ${fresh} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(APPEND failures "po/${name} misses, leaves untranslated or fuzzy some texts of the sources")
    endif()
    execute_process(COMMAND ${MSGFMT} --check --output-file=${WORK_DIR}/check.mo ${catalog} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(APPEND failures "po/${name} does not pass msgfmt --check")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Translations out of date (update with: cmake --build build --target zelmo-pot, then "
        "msgmerge --update po/LANG.po po/zelmo.pot and translate):\n  ${text}")
endif()
