# The "Activity Details" dialog of the activity plot's edits.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActivityDialog.cpp
)
