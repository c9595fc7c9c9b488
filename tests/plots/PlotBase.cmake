# Tests of the plot base's toolkit-free code.
list(APPEND VANTOREL_PLOTS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LimitStepTest.cpp
)
