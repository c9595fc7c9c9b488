# The spectrum plots, their dialogs and value list, and the analysis tool
# windows with their grid and chart controls.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotMarkers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotOverlays.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalysisView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LightSpectrumPlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OverlayDialogs.cpp
)
