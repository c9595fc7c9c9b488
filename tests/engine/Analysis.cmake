# Tests of the analysis chain, appended to VANTOREL_ENGINE_TEST_SOURCES.
list(APPEND VANTOREL_ENGINE_TEST_SOURCES
    FFTTest.cpp
    SmoothingTest.cpp
    SplineTableTest.cpp
    UnitsTest.cpp
    SpectralDataTest.cpp
    SpectralMonitoringTest.cpp
    SpectralLoopsTest.cpp
)
list(APPEND VANTOREL_ENGINE_TEST_SOURCES CalibratorLevelTest.cpp)
