# The window pieces that several views and the frame share: bitmaps, tool
# buttons, dialog controls, the date and time-of-day fields, a month
# calendar's heading, the station list's rows, the frame's events and the
# printed page's origin.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Bitmaps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalendarHeading.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrinterOrigin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationListRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeOfDayControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToolBtn.cpp
)
