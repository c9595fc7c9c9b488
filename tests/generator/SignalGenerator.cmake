# Tests of the signal generator's toolkit-free code.
list(APPEND VANTOREL_GENERATOR_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SigGenSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SigGenStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalBuildersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalSettingsChecksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaveformBuilderTest.cpp
)
