# Tests of the plot options sheet's pages: list(APPEND VANTOREL_PLOTS_TEST_SOURCES ...).
list(APPEND VANTOREL_PLOTS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsPagesTest.cpp
)
