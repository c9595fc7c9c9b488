# Tests of the day history, alerts and e-mail: list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).
