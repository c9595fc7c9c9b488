# The spectrum plots, their dialogs and value list, and the analysis tool
# windows with their grid and chart controls.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AnalysisWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataViewWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotWindowTest.cpp
)
