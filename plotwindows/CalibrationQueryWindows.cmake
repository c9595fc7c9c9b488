# The calibration query of a wave file without calibration data.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CalibrationQuery.cpp
)
