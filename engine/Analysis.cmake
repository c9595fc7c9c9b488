# Sources of the analysis chain, appended to VANTOREL_ENGINE_SOURCES.
