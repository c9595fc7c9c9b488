# Tests of the Zadu@rov summary: list(APPEND VANTOREL_RECORDS_TEST_SOURCES ...).
