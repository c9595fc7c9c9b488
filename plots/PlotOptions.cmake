# The pages of the plot options sheet: list(APPEND VANTOREL_PLOTS_SOURCES ...).
list(APPEND VANTOREL_PLOTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsPages.cpp
)
