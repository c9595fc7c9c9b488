# The Activities screen's layout and its settings dialogs' checks and records:
# list(APPEND VANTOREL_RECORDS_SOURCES ...).
list(APPEND VANTOREL_RECORDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActivityScreenLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActivityDialogs.cpp
)
