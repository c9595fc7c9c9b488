# Compiler settings shared by every Vantorel target. The station and the
# Station Viewer share every library: each program's main chooses the edition
# (platform/Edition.h).

add_library(vantorel_options INTERFACE)
target_compile_options(vantorel_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Wformat=2 -Wimplicit-fallthrough)

# The fuzz targets as libFuzzer programs (fuzz/CMakeLists.txt): every library
# takes the sanitizers of VANTOREL_SANITIZE and the coverage the fuzzer steers by.
option(VANTOREL_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)

foreach(option VANTOREL_SANITIZE VANTOREL_FUZZ)
    if(${option} AND VANTOREL_THREAD_SANITIZE)
        message(FATAL_ERROR "${option} and VANTOREL_THREAD_SANITIZE cannot be combined")
    endif()
endforeach()
if(VANTOREL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTOREL_FUZZ needs clang and libFuzzer (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()

if(VANTOREL_THREAD_SANITIZE)
    target_compile_options(vantorel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(vantorel_options INTERFACE -fsanitize=thread)
endif()

# The sanitizers stop at the first fault.
if(VANTOREL_SANITIZE OR VANTOREL_FUZZ)
    target_compile_options(vantorel_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(vantorel_options INTERFACE -fsanitize=address,undefined)
endif()
if(VANTOREL_FUZZ)
    target_compile_options(vantorel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# vantorel_include_fragments(<glob>...)
# Includes, in the caller's scope, every file of a folder's families
# (<Family>.cmake), each of which appends its own sources to the folder's
# lists. Window families (<Family>Windows.cmake, <Family>WindowTests.cmake)
# belong to the window folders' libraries and are left out here. A new family
# adds a file; no list is shared.
macro(vantorel_include_fragments)
    file(GLOB _vantorel_fragments CONFIGURE_DEPENDS ${ARGN})
    list(FILTER _vantorel_fragments EXCLUDE REGEX "(Windows|WindowTests)\\.cmake$")
    foreach(_vantorel_fragment IN LISTS _vantorel_fragments)
        include(${_vantorel_fragment})
    endforeach()
endmacro()

# vantorel_include_root(<target> <folder>)
# Gives <target> the include root of <folder>: a folder of the build tree that
# holds <folder> alone (a link to it), so "<folder>/Name.h" is found and no
# other folder's headers are. A library sees the folders beneath it through
# the libraries it links; an include that climbs to a folder above fails to
# compile.
function(vantorel_include_root target folder)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
    file(MAKE_DIRECTORY ${root})
    if(NOT IS_SYMLINK ${root}/${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
