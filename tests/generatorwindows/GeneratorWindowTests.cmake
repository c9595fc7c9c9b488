# The signal generator panel and its dialogs on a whole station frame.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SigGenWindowTest.cpp
)
