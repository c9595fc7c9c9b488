# Printing a plot on GTK's own printer device (label "window").
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotPrintingWindowTest.cpp
)
