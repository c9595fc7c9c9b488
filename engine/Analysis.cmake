# Sources of the analysis chain, appended to VANTOREL_ENGINE_SOURCES.
list(APPEND VANTOREL_ENGINE_SOURCES
    FFT.cpp
    Smoothing.cpp
    SplineTable.cpp
    Units.cpp
    SpectralData.cpp
    SpectralLoops.cpp
    SpectralBands.cpp
    SpectralDual.cpp
    SpectralReadouts.cpp
)
# The calibrator measurement of the calibration page.
list(APPEND VANTOREL_ENGINE_SOURCES CalibratorLevel.cpp)
