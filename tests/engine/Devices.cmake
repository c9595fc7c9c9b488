# Tests of the devices: list(APPEND VANTOREL_ENGINE_TEST_SOURCES ...).
