# The plot base's toolkit-free code: layout and hit tests, axis and readout
# numbers, the printed page and the spin scroll bar's stepping.
list(APPEND VANTOREL_PLOTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotGeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LimitStep.cpp
)
