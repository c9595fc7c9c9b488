# Sources of the sample containers, appended to VANTOREL_ENGINE_SOURCES.
