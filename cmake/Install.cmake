# What `cmake --install` lays out under its prefix, the way Linux programs are
# installed:
#   bin/Vantorel, bin/VantorelStationViewer, bin/vorsend
#   lib/libTsDAQv2Control.so  the DAQ control library the programs load
#   share/vantorel/         the data the programs read at run time: the help
#                           book, the licence text, the first configuration
#   share/applications/     a desktop entry for each program
#   share/icons/hicolor/    their icons, scalable and rendered in the usual sizes
#   share/man/man1/         vorsend(1)
# The programs find their data in share/vantorel beside the folder they run
# from, so an installation can be moved as a whole. The build tree stages the
# same data in <build>/share/vantorel, beside <build>/bin, and the programs
# run from there alike; the source tree is never read at run time.

include(GNUInstallDirs)

# --- the programs' data, staged into the build tree at build time ---
set(VANTOREL_DATA_FOLDER ${PROJECT_BINARY_DIR}/share/vantorel)
file(GLOB_RECURSE _vantorel_data_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/resources
    ${PROJECT_SOURCE_DIR}/resources/help/*
    ${PROJECT_SOURCE_DIR}/resources/AppData/*)
list(APPEND _vantorel_data_files disclaim.txt)
set(_vantorel_staged_data)
foreach(file IN LISTS _vantorel_data_files)
    set(staged ${VANTOREL_DATA_FOLDER}/${file})
    add_custom_command(OUTPUT ${staged}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/${file} ${staged}
        DEPENDS ${PROJECT_SOURCE_DIR}/resources/${file}
        VERBATIM)
    list(APPEND _vantorel_staged_data ${staged})
endforeach()
add_custom_target(vantorel_data ALL DEPENDS ${_vantorel_staged_data})
foreach(program Vantorel VantorelStationViewer)
    if(TARGET ${program})
        # A program built on its own (scripts/run-station) finds its data too.
        add_dependencies(${program} vantorel_data)
    endif()
endforeach()

foreach(file IN LISTS _vantorel_data_files)
    get_filename_component(folder ${file} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/${file}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vantorel/${folder})
endforeach()

# --- the programs ---
install(TARGETS vorsend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The second DAQ generation's control library is shared (other programs use
# it too); the programs find it in lib beside their bin wherever the prefix
# is moved.
install(TARGETS TsDAQv2Control LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tools/vorsend/vorsend.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(NOT VANTOREL_BUILD_WINDOWS)
    return()
endif()

# --- the window programs, their desktop entries and icons ---
# <program>|<desktop entry and icon name>|<icon drawing in resources/bitmaps>
find_program(VANTOREL_RSVG_CONVERT rsvg-convert REQUIRED)
set(_vantorel_desktop_programs
    "Vantorel|vantorel|IDI_MAIN_APP"
    "VantorelStationViewer|vantorel-station-viewer|IDI_VIEWER_APP")
set(_vantorel_icon_sizes 16 24 32 48 64 128 256)
set(_vantorel_icons)
foreach(entry IN LISTS _vantorel_desktop_programs)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 name)
    list(GET entry 2 drawing)
    set(svg ${PROJECT_SOURCE_DIR}/resources/bitmaps/${drawing}.svg)

    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${name}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${name}.svg)
    foreach(size IN LISTS _vantorel_icon_sizes)
        set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${name}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${VANTOREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
            DEPENDS ${svg}
            COMMENT "Rendering the ${size}x${size} icon ${name}"
            VERBATIM)
        list(APPEND _vantorel_icons ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endforeach()
add_custom_target(vantorel_icons ALL DEPENDS ${_vantorel_icons})
