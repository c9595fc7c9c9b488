# The Activities screen, its dialogs and the data-logging sheet on the station's frame.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActivityScreenWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataLogWindowTest.cpp
)
