# The plot window base, and printing a plot.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotPrinting.cpp
)
