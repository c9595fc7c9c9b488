# The time-history plots and the plot base as windows (label "window").
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotPixelWindowTest.cpp
)
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotViewerWindowTest.cpp
)
