# Tests of the DAQ device finders: list(APPEND VANTOREL_APP_DEVICE_TEST_SOURCES ...).
list(APPEND VANTOREL_APP_DEVICE_TEST_SOURCES
    DAQFindersTest.cpp
)
