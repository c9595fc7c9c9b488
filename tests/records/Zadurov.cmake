# Tests of the Zadu@rov summary: list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).

list(APPEND VANTOREL_RECORDS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ZeverAccountTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverClientTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverReportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverUploadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverTestServer.cpp)
