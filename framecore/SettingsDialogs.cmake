# The settings dialogs' checks, records and effects, without their windows
# (storage locations, species and configuration files, the Processing
# Settings sheet and its calibration run, plot options, Zadu@rov):
# list(APPEND VANTOREL_APP_DEVICE_SOURCES ...).
list(APPEND VANTOREL_APP_DEVICE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CalibrationPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DevicePage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EmailAlertsPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicCalibration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NoiseVibrationPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlotOptionsCopies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingSettingsCopies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeciesFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StorageLocations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZeverSettingsApply.cpp
)
