# The spectrum plot's toolkit-free part: its geometry, axes, traces, markers,
# cursor hooks, autoscale, power meter, visible range and text export.
list(APPEND VANTOREL_PLOTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumGeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumTextExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumToolStrip.cpp
)
