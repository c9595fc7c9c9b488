# The time-history plots.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlot.cpp
)
