# Sources of the sample containers, appended to VANTOREL_ENGINE_SOURCES.
list(APPEND VANTOREL_ENGINE_SOURCES
    DecimationFilter.cpp
    SampleBuffer.cpp
    WaveData.cpp
    WaveFile.cpp
    WaveFileFormat.cpp
)
