# The plot options sheet.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsSheet.cpp
)
