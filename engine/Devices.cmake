# Sound ports, DAQ manager and control, sensors: list(APPEND VANTOREL_ENGINE_SOURCES ...).
