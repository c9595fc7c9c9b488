# Tests of the device backends: list(APPEND VANTOREL_PLATFORM_DEVICE_TEST_SOURCES ...).
list(APPEND VANTOREL_PLATFORM_DEVICE_TEST_SOURCES
    SimulatedHardwareTest.cpp
    SoundDevicesTest.cpp
)
