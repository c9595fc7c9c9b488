# Tests of the day history, alerts and e-mail: list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).
list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DayHistoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayFileWriteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayHistoryStoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationAlertsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlertEmailTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordsTestSupport.h
)

# The sender program end to end, against a mail server on 127.0.0.1 (python3
# with aiosmtpd). Built beside records_tests.
vantorel_test(vorsend_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/VorsendEndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordsTestSupport.h
        ${CMAKE_CURRENT_LIST_DIR}/MailServer.h
    LINKS vantorel_records vorsend_core)
target_compile_definitions(vorsend_tests PRIVATE VORSEND_PROGRAM="$<TARGET_FILE:vorsend>")
add_dependencies(vorsend_tests vorsend)
