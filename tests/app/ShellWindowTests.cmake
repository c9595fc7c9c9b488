# The station shell's windows: start-up, timers, views, bars, dialogs, and
# the close on a disk too full for the day.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CloseOnSignalWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellControlsWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserTextLabelWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationDiskEndToEndWindowTest.cpp
)
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ViewerFrameWindowTest.cpp
)
