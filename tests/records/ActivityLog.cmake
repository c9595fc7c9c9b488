# Tests of the activity log and the activity edits.
list(APPEND VANTOREL_RECORDS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActivityLogTest.cpp)
