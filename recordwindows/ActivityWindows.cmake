# The Activities screen and the data logging dialogs.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActivityScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActivityScreenDialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataLogDialogs.cpp
)
