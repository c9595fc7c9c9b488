# The Zadu@rov settings dialogs.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ZeverDialogs.cpp
)
