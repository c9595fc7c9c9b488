# Sources of the day history, alerts and e-mail: list(APPEND VANTOREL_RECORDS_SOURCES ...),
# libraries: list(APPEND VANTOREL_RECORDS_LINKS ...).
