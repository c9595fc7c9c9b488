# The settings dialogs' windows, driven on a running frame of each edition.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowSupport.h
)
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingsViewerWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowSupport.h
)
