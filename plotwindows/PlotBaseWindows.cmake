# The plot window base, the scene renderer, and printing a plot with its
# annotation dialog.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlotBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotSceneRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotPrinting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintAnnotationDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LimitScroll.cpp
)
