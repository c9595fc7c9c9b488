# The activity log and the activity edits of the activity plot.
list(APPEND VANTOREL_RECORDS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActivityLog.cpp)
