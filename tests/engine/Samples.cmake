# Tests of the sample containers, appended to VANTOREL_ENGINE_TEST_SOURCES.
list(APPEND VANTOREL_ENGINE_TEST_SOURCES
    SampleBufferTest.cpp
    WaveDataTest.cpp
    WaveFileFormatTest.cpp
    WaveFileTest.cpp
)
