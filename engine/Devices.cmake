# Sound ports, the DAQ manager with both DAQ generations, and the
# environmental sensors. The second generation's control class is also a
# shared library, libTsDAQv2Control, for other programs; it leaves the
# platform layer's MIDI functions to the program that links it.
list(APPEND VANTOREL_ENGINE_SOURCES
    ASIOSoundPort.cpp
    DAQManager.cpp
    DAQv1Control.cpp
    EnvironmentSensors.cpp
    InputRing.cpp
    MMESoundPort.cpp
    SoundPort.cpp
)

add_library(TsDAQv2Control SHARED sDAQv2Control.cpp)
vantorel_include_root(TsDAQv2Control engine)
# The platform layer's headers only: its MIDI functions come from the program.
vantorel_include_root(TsDAQv2Control platform)
target_link_libraries(TsDAQv2Control PRIVATE vantorel_options INTERFACE vantorel_platform)
list(APPEND VANTOREL_ENGINE_LINKS TsDAQv2Control)
