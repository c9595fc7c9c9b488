# Tests of the settings dialogs' checks, records and effects:
# list(APPEND VANTOREL_APP_DEVICE_TEST_SOURCES ...).
list(APPEND VANTOREL_APP_DEVICE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CalibrationPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EmailAlertsPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsCopiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeciesFilesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StorageLocationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverSettingsEditingTest.cpp
)

# What reaches outside the program, in the station edition: the microphone
# calibration on the simulated DAQs (about ten seconds a run), the test e-mail
# through vorsend to a mail server on 127.0.0.1 (python3 with aiosmtpd), and
# the Zadu@rov dialogs' worker against a local HTTPS server.
vantorel_test(settings_end_to_end_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SettingsEndToEndTest.cpp
        ${PROJECT_SOURCE_DIR}/tests/records/ZeverTestServer.cpp
    LINKS vantorel_framecore vorsend_core)
target_compile_definitions(settings_end_to_end_tests PRIVATE
    VORSEND_PROGRAM="$<TARGET_FILE:vorsend>"
    VANTOREL_RECORDS_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/records/data")
add_dependencies(settings_end_to_end_tests vorsend)
