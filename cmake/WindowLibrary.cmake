# vantorel_ui: the window library, the only code that
# includes wxWidgets. Window code sits beside the toolkit-free code of its
# subsystem (app/MainFrame.cpp beside framecore/MainFrameState.cpp); each window
# family lists its files in <folder>/<Family>Windows.cmake:
# list(APPEND VANTOREL_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/...).
# The bitmaps are our own drawings, resources/bitmaps/<Name>.svg (or .png),
# rendered at build time and built into the library, found by <Name>.
#
# The two programs, Vantorel and VantorelStationViewer, are this library and
# a main of their own that chooses the edition (app/StationMain.cpp,
# app/ViewerMain.cpp); the library is built once for both.

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base html adv)
include(${wxWidgets_USE_FILE})
# GTK itself, for the desktop's own dialogs that wx runs outside its event
# loops (a signal's close must end those too).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTOREL_UI_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

set(VANTOREL_UI_SOURCES)
file(GLOB _vantorel_ui_fragments CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/*Windows.cmake)
foreach(_fragment IN LISTS _vantorel_ui_fragments)
    include(${_fragment})
endforeach()

# --- bitmaps: SVG rendered with rsvg-convert, then every PNG built in ---
find_program(VANTOREL_RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB _svg_bitmaps CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/bitmaps/*.svg)
file(GLOB _png_bitmaps CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/bitmaps/*.png)
set(_bitmap_pngs ${_png_bitmaps})
foreach(svg IN LISTS _svg_bitmaps)
    get_filename_component(name ${svg} NAME_WE)
    set(png ${CMAKE_BINARY_DIR}/resources/bitmaps/${name}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources/bitmaps
        COMMAND ${VANTOREL_RSVG_CONVERT} -o ${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering bitmap ${name}"
        VERBATIM)
    list(APPEND _bitmap_pngs ${png})
endforeach()
set(_bitmap_table ${CMAKE_BINARY_DIR}/resources/BitmapTable.cpp)
string(REPLACE ";" "|" _bitmap_list "${_bitmap_pngs}")
add_custom_command(OUTPUT ${_bitmap_table}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_bitmap_table} "-DINPUTS=${_bitmap_list}"
        -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    DEPENDS ${_bitmap_pngs} ${PROJECT_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    COMMENT "Building the bitmap table"
    VERBATIM)

add_library(vantorel_ui STATIC ${VANTOREL_UI_SOURCES} ${PROJECT_SOURCE_DIR}/app/Main.cpp ${_bitmap_table})
target_include_directories(vantorel_ui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantorel_ui
    PUBLIC vantorel_framecore vantorel_plots_core vantorel_generator vantorel_records vantorel_engine
        vantorel_platform ${wxWidgets_LIBRARIES} PkgConfig::VANTOREL_UI_GTK3
    PRIVATE vantorel_options)

# The programs: each one's main chooses its edition and starts the
# application object on the window library.
foreach(program Vantorel VantorelStationViewer)
    if(program STREQUAL "Vantorel")
        set(main ${PROJECT_SOURCE_DIR}/app/StationMain.cpp)
    else()
        set(main ${PROJECT_SOURCE_DIR}/app/ViewerMain.cpp)
    endif()
    add_executable(${program} ${main})
    target_link_libraries(${program} PRIVATE vantorel_ui vantorel_options)
    # Beside vorsend, which the station starts from its own folder.
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    # vorsend is started from the program's own folder.
    add_dependencies(${program} vorsend)
endforeach()
