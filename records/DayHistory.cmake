# Sources of the day history, alerts and e-mail: list(APPEND VANTOREL_RECORDS_SOURCES ...),
# libraries: list(APPEND VANTOREL_RECORDS_LINKS ...).
list(APPEND VANTOREL_RECORDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DayHistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayFileRead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayHistoryStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationAlerts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlertEmailText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlertEmailQueue.cpp
)
find_package(Threads REQUIRED)
list(APPEND VANTOREL_RECORDS_LINKS Threads::Threads)
