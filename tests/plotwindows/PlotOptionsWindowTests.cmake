# The plot options sheet as a window, in each edition (label "window").
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsSheetWindowTest.cpp
)
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsSheetViewerWindowTest.cpp
)
