# The time-history plots' toolkit-free code: windows, ticks, trace, bands,
# statistics and commands of one plot, and its picture as a scene.
list(APPEND VANTOREL_PLOTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotScene.cpp
)
