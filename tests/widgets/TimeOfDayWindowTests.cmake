# The time-of-day field shared by the activity dialog and the e-mail alerts page.
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TimeOfDayControlWindowTest.cpp
)
