# Sources of the Zadu@rov summary: list(APPEND VANTOREL_RECORDS_SOURCES ...),
# libraries: list(APPEND VANTOREL_RECORDS_LINKS ...).

find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
list(APPEND VANTOREL_RECORDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ZeverAccount.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverSettingsEditing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverUpload.cpp)
list(APPEND VANTOREL_RECORDS_LINKS CURL::libcurl OpenSSL::Crypto)
