# Tests of the Station Viewer's records: the station scan, the composite
# alerts, the report set-up and pages.
list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StationFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationFolderFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/CompositeAlertsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportSetupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportPagesTest.cpp
)
