# The spectrum plot's tool strip in a running station (label "window").
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumToolStripWindowTest.cpp
)
