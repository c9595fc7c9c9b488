# Device backends and the simulated hardware: the ALSA cards through ALSA's
# PCM interface, MIDI through RtMidi on the ALSA sequencer,
# the ALSA mixer and card list, the first-generation vendor interface and the
# sensor hub, each with the simulated hardware behind it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTOREL_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(VANTOREL_ALSA REQUIRED IMPORTED_TARGET alsa)
find_package(Threads REQUIRED)

list(APPEND VANTOREL_PLATFORM_SOURCES
    AlsaSoundDevices.cpp
    DAQv1Vendor.cpp
    FileWorker.cpp
    Midi.cpp
    SensorModules.cpp
    SimulatedHardware.cpp
    SoundCardWatcher.cpp
    SoundDevices.cpp
    WindowPost.cpp
)
list(APPEND VANTOREL_PLATFORM_LINKS
    PkgConfig::VANTOREL_RTMIDI
    PkgConfig::VANTOREL_ALSA
    Threads::Threads
)
