# Extracts the texts marked for translation into a template, with xgettext:
#   cmake -DXGETTEXT=xgettext -DSOURCE_DIR=<checkout> -DOUTPUT=<file.pot> -P po/extract.cmake
# The sources' marking functions are tr, trc (context first), trf and trcf (patterns with c-format
# placeholders); the shipped maps give the name attribute of their root (po/its/zelmo-maps.*).
# Paths are relative to the checkout, so the template does not depend on where it lies.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp)
file(GLOB_RECURSE maps RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/assets/*/maps/*.xml)
list(APPEND maps assets/zelmo/zelmo_map.xml)
list(SORT sources)
list(SORT maps)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env GETTEXTDATADIRS=${SOURCE_DIR}/po
        ${XGETTEXT} --from-code=UTF-8 --keyword --keyword=tr --keyword=trc:1c,2 --keyword=trf --keyword=trcf:1c,2
        --flag=tr:1:no-c-format --flag=trc:2:no-c-format --flag=trf:1:c-format --flag=trcf:2:c-format
        --add-comments=TRANSLATORS: --package-name=Zelmo --sort-by-file
        --output=${OUTPUT} ${sources} ${maps}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
# The project has no address for reports on its texts; xgettext's advice to give one is dropped.
string(REGEX REPLACE "[^\n]*warning: The option --msgid-bugs-address was not specified.[^\n]*\n([ ]+[^\n]*\n)*" ""
    errors "${errors}")
if(errors)
    message("${errors}")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "xgettext failed (${status})")
endif()
