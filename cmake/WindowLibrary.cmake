# The window layer: the only code that includes wxWidgets, one library per
# window folder, each on the libraries beneath it:
#   vantorel_widgets           widgets/: the window pieces several views share
#   vantorel_recordwindows     recordwindows/: the records' screens and dialogs
#   vantorel_plotwindows       plotwindows/: the plot windows
#   vantorel_generatorwindows  generatorwindows/: the signal generator's window
#   vantorel_ui                app/: the application, the main frame and its
#                              bars, side panel and settings dialogs
# A folder's window families list their files in <folder>/<Family>Windows.cmake:
# list(APPEND VANTOREL_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/...).
#
# The two programs, Vantorel and VantorelStationViewer, are vantorel_ui and a
# main of their own that chooses the edition (app/StationMain.cpp,
# app/ViewerMain.cpp); the libraries are built once for both.

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base html adv)
include(${wxWidgets_USE_FILE})
# GTK itself, for the desktop's own dialogs that wx runs outside its event
# loops (a signal's close must end those too).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTOREL_UI_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

# vantorel_window_library(<name> [SOURCES ...] LINKS ...)
# The window library of the folder that calls it: the files its families list
# and SOURCES, the include root of that folder alone, and LINKS, the libraries
# beneath it that it may use.
function(vantorel_window_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(VANTOREL_UI_SOURCES)
    file(GLOB fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Windows.cmake)
    foreach(fragment IN LISTS fragments)
        include(${fragment})
    endforeach()
    add_library(${name} STATIC ${VANTOREL_UI_SOURCES} ${ARG_SOURCES})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    vantorel_include_root(${name} ${folder})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE vantorel_options)
    vantorel_precompile(${name} window)
endfunction()

add_subdirectory(${PROJECT_SOURCE_DIR}/widgets)
add_subdirectory(${PROJECT_SOURCE_DIR}/recordwindows)
add_subdirectory(${PROJECT_SOURCE_DIR}/plotwindows)
add_subdirectory(${PROJECT_SOURCE_DIR}/generatorwindows)
add_subdirectory(${PROJECT_SOURCE_DIR}/app)
