# The DAQ device finders: list(APPEND VANTOREL_APP_DEVICE_SOURCES ...).
