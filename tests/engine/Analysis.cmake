# Tests of the analysis chain, appended to VANTOREL_ENGINE_TEST_SOURCES.
