# Tests of the Station Viewer's records: the station scan, the composite
# alerts, the report set-up and pages.
list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StationFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationFolderFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/CompositeAlertsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportSetupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportPagesTest.cpp
)

# The composite e-mails through the real sender program, against a mail
# server on 127.0.0.1.
vantorel_test(composite_email_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompositeEmailEndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordsTestSupport.h
    LINKS vantorel_records vorsend_core)
target_compile_definitions(composite_email_tests PRIVATE VORSEND_PROGRAM="$<TARGET_FILE:vorsend>")
add_dependencies(composite_email_tests vorsend)
