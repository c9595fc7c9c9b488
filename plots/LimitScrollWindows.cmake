# The spin control beside numeric edit fields (plots and dialogs).
list(APPEND VANTOREL_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/LimitScroll.cpp)
