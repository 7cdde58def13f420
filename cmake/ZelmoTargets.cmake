# Helpers shared by every target of our own code.

# Warnings are errors in our own code.
function(zelmo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# Collects the C++ sources below the given folders, leaving out the Windows-only units
# (named *win32.cpp) everywhere but on Windows.
function(zelmo_collect_sources out)
    set(result)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
        list(APPEND result ${found})
    endforeach()
    if(NOT WIN32)
        list(FILTER result EXCLUDE REGEX "win32\\.cpp$")
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# A static library of our own from the given sources.
function(zelmo_static_library target)
    add_library(${target} STATIC ${ARGN})
    zelmo_warnings(${target})
    zelmo_unity(${target})
endfunction()

# Our libraries, programs and test programs compile their sources in batches, one unit per
# batch: most of a unit's time goes into the headers (SFML's, the standard library's,
# GoogleTest's) and the templates every unit instantiates anew, which a batch pays once.
option(ZELMO_UNITY "Compile our sources in batches" ON)
set(ZELMO_UNITY_BATCH 8 CACHE STRING "Sources per unit when ZELMO_UNITY is on")
function(zelmo_unity target)
    if(ZELMO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${ZELMO_UNITY_BATCH})
        # GCC takes every source of a batch but the first for a header, and a fixture of a
        # source's own anonymous namespace for a header's type that differs between units.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
        # Xlib's and XCB's headers define None, Bool, Status and the like as macros, and
        # windows.h defines near and far, which break SFML's, GoogleTest's and our own code that
        # follows them in a batch: a source that includes them compiles on its own. Read when
        # CMake configures.
        get_target_property(sources ${target} SOURCES)
        foreach(source ${sources})
            file(STRINGS ${source} macros REGEX "^#include <(X11/|xcb/|windows\\.h>)")
            if(macros)
                set_property(SOURCE ${source} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
endfunction()

# The target zelmo-threaded: every program the tests labelled "threaded" run, so that a build
# for those tests alone (./test.sh --tsan) makes only them.
if(ZELMO_BUILD_TESTS AND NOT TARGET zelmo-threaded)
    add_custom_target(zelmo-threaded)
endif()

# Adds the test program to zelmo-threaded when one of its sources defines a Threaded* suite.
# Whether one does is read when CMake configures; in a ThreadSanitizer build a change to any of
# the sources configures again, so that a suite added later is never left unbuilt there.
function(zelmo_add_threaded_program target)
    set(threaded FALSE)
    foreach(source ${ARGN})
        file(STRINGS ${source} found REGEX "TEST[A-Z_]*\\( *Threaded")
        if(found)
            set(threaded TRUE)
        endif()
    endforeach()
    if(threaded)
        add_dependencies(zelmo-threaded ${target})
    endif()
    if(ZELMO_TSAN)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    endif()
endfunction()

# Listing a program's tests runs it once after it is built. Built for Windows, it runs under Wine,
# where CI builds it in the background at a low priority while other builds take the machine.
if(CMAKE_CROSSCOMPILING)
    set(ZELMO_TEST_LISTING_TIMEOUT 600)
else()
    set(ZELMO_TEST_LISTING_TIMEOUT 60)
endif()

# A GoogleTest program made of every test source below dir, registered with CTest.
function(zelmo_test_program target dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${target} ${sources})
    zelmo_warnings(${target})
    zelmo_unity(${target})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE ZELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ZELMO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        ZELMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Suites named Threaded* exercise threads; they carry the label "threaded" so that
    # ./test.sh --tsan can select them, and a program holding one is part of the target
    # zelmo-threaded, which that build makes instead of everything.
    zelmo_add_threaded_program(${target} ${sources})
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT ${ZELMO_TEST_LISTING_TIMEOUT}
        TEST_FILTER "-Threaded*" PROPERTIES TIMEOUT 120)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT ${ZELMO_TEST_LISTING_TIMEOUT}
        TEST_FILTER "Threaded*" PROPERTIES TIMEOUT 120 LABELS threaded)
endfunction()

# A program of ours: warnings as errors, and the project's version for its --version.
function(zelmo_program target)
    zelmo_warnings(${target})
    zelmo_unity(${target})
    target_compile_definitions(${target} PRIVATE ZELMO_VERSION="${PROJECT_VERSION}")
endfunction()
