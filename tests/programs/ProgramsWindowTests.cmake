# The station program end to end on the simulated hardware, started as a
# user starts it, on a display of its own.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StationEndToEndWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationProgram.h
)
