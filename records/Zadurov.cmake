# Sources of the Zadu@rov summary: list(APPEND VANTOREL_RECORDS_SOURCES ...),
# libraries: list(APPEND VANTOREL_RECORDS_LINKS ...).
