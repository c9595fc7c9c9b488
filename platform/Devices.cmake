# Device backends and the simulated hardware: list(APPEND VANTOREL_PLATFORM_SOURCES ...), list(APPEND VANTOREL_PLATFORM_LINKS ...).
