# The Station Viewer's composite alerts dialog and reports.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CompositeAlertsDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportWindows.cpp
)
