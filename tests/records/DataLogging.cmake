# Tests of advanced data logging and its sheet: list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).
list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DataLoggerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataLogSheetTest.cpp
)
