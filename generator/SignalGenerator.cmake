# The signal generator's toolkit-free code: its settings, the pink-noise
# source, the signal builders, the waveform builder thread, the panel's state
# and the checks of the settings dialogs.
list(APPEND VANTOREL_GENERATOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PinkWave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SigGenSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SigGenState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalBuilders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalSettingsChecks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaveformBuilder.cpp
)
