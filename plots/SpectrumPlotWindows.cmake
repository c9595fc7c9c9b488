# The spectrum plots and the analysis tool windows.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalysisView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LightSpectrumPlot.cpp
)
