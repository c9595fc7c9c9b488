# The analysis viewer windows' tables, the grid controls' cells and bands, the
# spectral data value list and the light spectrum chart, without the toolkit.
list(APPEND VANTOREL_PLOTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AnalysisViewValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataGridModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataViewRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LightSpectrumChart.cpp
)
