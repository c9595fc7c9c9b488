# Tests of the sound ports, the DAQ controls and manager, and the sensors,
# against the simulated hardware.
list(APPEND VANTOREL_ENGINE_TEST_SOURCES
    DAQControlTest.cpp
    DriverPortTest.cpp
    EnvironmentSensorsTest.cpp
    SoundPortTest.cpp
)
