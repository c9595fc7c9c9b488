# How fast the build is, never what it builds: precompiled headers and how
# much debug information is written. Neither changes the code the compiler
# makes of a file, nor NDEBUG (the build type alone sets it).
#
# VANTOREL_PCH (on): the standard library, GoogleTest and wxWidgets headers
#   are parsed once per kind of target instead of once per file. A rebuild of
#   one file gets faster too; only a new compiler or new library headers
#   rebuild the precompiled ones.
# VANTOREL_DEBUG_INFO: "full" (the build type's own -g), "lines" (-g1: line
#   tables, enough for the sanitizers' stack traces) or "none" (-g0), for
#   builds whose output nobody runs under a debugger.

option(VANTOREL_PCH "Precompile the standard library, GoogleTest and wxWidgets headers" ON)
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
    # -Warray-bounds and -Wstringop-overflow it finds in std::string's inlined
    # copies, which it hides in a build without precompiled headers.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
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
