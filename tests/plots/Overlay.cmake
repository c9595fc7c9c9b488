list(APPEND VANTOREL_PLOTS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OverlayDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumDialogRulesTest.cpp
)
