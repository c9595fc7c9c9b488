# The "Activity Details" dialog of the activity plot's edits and its time field.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActivityDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeOfDayControl.cpp
)
