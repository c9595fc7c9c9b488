# How fast the build is, never what it builds: precompiled headers, the test
# programs compiled in batches, how much debug information is written. None
# changes NDEBUG (the build type alone sets it) nor the library code tested.
#
# VANTOREL_PCH (on): the standard library, GoogleTest and wxWidgets headers
#   are parsed once per kind of target instead of once per file. A rebuild of
#   one file gets faster too; only a new compiler or new library headers
#   rebuild the precompiled ones.
# VANTOREL_UNITY_TESTS (off; CI turns it on): each test program compiles its
#   files in batches of VANTOREL_UNITY_BATCH_SIZE, one translation unit each,
#   which saves some 40% of their compile time. Off for developers, as a
#   batch is rebuilt for a change to any one of its files. A new test file
#   joins a batch by itself; the names in the anonymous namespaces of a
#   batch's files must not clash (two kPi, two helpers of one name), else the
#   batch fails to compile, in CI only: such a file sets
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#   in its folder's CMakeLists.txt (tests/ui/CMakeLists.txt for window tests)
#   and is compiled on its own. `CI=true scripts/test` shows it before a push.
# VANTOREL_DEBUG_INFO: "full" (the build type's own -g), "lines" (-g1: line
#   tables, enough for the sanitizers' stack traces) or "none" (-g0), for
#   builds whose output nobody runs under a debugger.

option(VANTOREL_PCH "Precompile the standard library, GoogleTest and wxWidgets headers" ON)
option(VANTOREL_UNITY_TESTS "Compile the test programs in batches of files" OFF)
set(VANTOREL_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a test program (VANTOREL_UNITY_TESTS)")
set(VANTOREL_DEBUG_INFO full CACHE STRING "Debug information: full (as the build type), lines or none")
set_property(CACHE VANTOREL_DEBUG_INFO PROPERTY STRINGS full lines none)

if(VANTOREL_DEBUG_INFO STREQUAL "none")
    add_compile_options(-g0)
elseif(VANTOREL_DEBUG_INFO STREQUAL "lines")
    add_compile_options(-g1)
elseif(NOT VANTOREL_DEBUG_INFO STREQUAL "full")
    message(FATAL_ERROR "VANTOREL_DEBUG_INFO is full, lines or none, not \"${VANTOREL_DEBUG_INFO}\"")
endif()

# The standard headers most files include.
set(VANTOREL_PCH_STANDARD
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <functional> <map> <memory> <mutex> <optional> <string> <string_view> <system_error>
    <thread> <utility> <vector>)
set(VANTOREL_PCH_TEST ${VANTOREL_PCH_STANDARD} <gtest/gtest.h> <gmock/gmock.h>)
set(VANTOREL_PCH_WINDOW ${VANTOREL_PCH_STANDARD} <wx/wx.h>)
set(VANTOREL_PCH_WINDOW_TEST ${VANTOREL_PCH_WINDOW} <gtest/gtest.h> <gmock/gmock.h>)

# vantorel_precompile(<target> <kind>)
# Gives <target> the precompiled headers of <kind> (core, test, window, or
# window_test<anything>). The first target of a kind builds them; the others
# of that kind reuse them, so they must be compiled with the same options and
# the same values of the macros they define (GCC refuses the headers else, and
# -Winvalid-pch says so); window_test_station and window_test_viewer are two
# kinds, as the programs they start differ.
function(vantorel_precompile target kind)
    if(NOT VANTOREL_PCH)
        return()
    endif()
    # GCC (12 here) forgets, for code that comes through a precompiled header,
    # that it is the standard library's, and then shows the false
    # -Warray-bounds, -Wstringop-overflow and -Wstringop-overread it finds in
    # std::string's inlined copies, which it hides in a build without
    # precompiled headers.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
    get_property(owner GLOBAL PROPERTY VANTOREL_PCH_OWNER_${kind})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
        return()
    endif()
    if(kind STREQUAL "core")
        set(headers ${VANTOREL_PCH_STANDARD})
    elseif(kind STREQUAL "test")
        set(headers ${VANTOREL_PCH_TEST})
    elseif(kind STREQUAL "window")
        set(headers ${VANTOREL_PCH_WINDOW})
    elseif(kind MATCHES "^window_test")
        set(headers ${VANTOREL_PCH_WINDOW_TEST})
    else()
        message(FATAL_ERROR "vantorel_precompile: no kind ${kind}")
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY VANTOREL_PCH_OWNER_${kind} ${target})
endfunction()

# vantorel_unity(<target>)
# Compiles a test program's files in batches when VANTOREL_UNITY_TESTS is on.
# A program of one file is left as it is: a batch of one gains nothing, and
# GCC warns (-Wsubobject-linkage) of a fixture in an anonymous namespace once
# its file is included rather than compiled.
function(vantorel_unity target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(VANTOREL_UNITY_TESTS AND count GREATER 1)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${VANTOREL_UNITY_BATCH_SIZE})
    endif()
endfunction()
