# The settings dialogs of the frame: processing settings, storage locations, species and configuration files.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingSettingsSheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StorageLocationsDialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigurationFiles.cpp
)
