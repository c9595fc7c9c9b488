# The Station Viewer's records: the station scan of the shared folder, the
# composite alerts, and the report set-up and pages.
list(APPEND VANTOREL_RECORDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StationFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompositeAlerts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportSetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportPages.cpp
)
