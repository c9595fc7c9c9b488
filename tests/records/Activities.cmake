# Tests of the Activities screen's layout and its settings dialogs:
# list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).
list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActivityScreenLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActivityDialogsTest.cpp
)
