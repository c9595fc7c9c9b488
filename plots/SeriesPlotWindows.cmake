# The time-history plots and the frame as their host.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotHost.cpp
)
