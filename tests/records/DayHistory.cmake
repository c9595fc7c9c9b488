# Tests of the day history, alerts and e-mail: list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).
list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DayHistoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayHistoryStoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationAlertsTest.cpp
)
