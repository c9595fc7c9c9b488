list(APPEND VANTOREL_PLOTS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumTextExportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumToolStripTest.cpp
)
