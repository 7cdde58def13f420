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
endfunction()

# A GoogleTest program made of every test source below dir, registered with CTest.
function(zelmo_test_program target dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${target} ${sources})
    zelmo_warnings(${target})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE ZELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ZELMO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        ZELMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Suites named Threaded* exercise threads; they carry the label "threaded" so that
    # ./test.sh --tsan can select them.
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
        TEST_FILTER "-Threaded*" PROPERTIES TIMEOUT 120)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
        TEST_FILTER "Threaded*" PROPERTIES TIMEOUT 120 LABELS threaded)
endfunction()

# A program of ours: warnings as errors, and the project's version for its --version.
function(zelmo_program target)
    zelmo_warnings(${target})
    target_compile_definitions(${target} PRIVATE ZELMO_VERSION="${PROJECT_VERSION}")
endfunction()
