# Tests of the sample containers, appended to VANTOREL_ENGINE_TEST_SOURCES.
