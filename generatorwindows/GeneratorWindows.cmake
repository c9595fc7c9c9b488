# The signal generator panel and its settings dialogs.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SigGen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SigGenDialogs.cpp
)
