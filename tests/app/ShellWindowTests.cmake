# The station shell's windows: start-up, timers, views, bars, dialogs, and
# the program end to end on the simulated hardware.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CloseOnSignalWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellControlsWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationEndToEndWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserTextLabelWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationDiskEndToEndWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationProgram.h
)
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ViewerFrameWindowTest.cpp
)
