# Tests of the time-history plots' toolkit-free code.
list(APPEND VANTOREL_PLOTS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SeriesPlotSceneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DaySeriesFixture.h
)
