# The spectrum plot's live redraw (a window-library benchmark: it needs the
# window library and an X display).
if(TARGET vantorel_ui_station)
    if(NOT TARGET bench_plots)
        vantorel_benchmark(bench_plots SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotBench.cpp
            LINKS vantorel_ui_station)
    else()
        target_sources(bench_plots PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotBench.cpp)
        target_link_libraries(bench_plots PRIVATE vantorel_ui_station)
    endif()
    target_include_directories(bench_plots PRIVATE ${PROJECT_SOURCE_DIR})
endif()
