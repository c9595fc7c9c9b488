# Benchmarks of the plots (they draw with the window libraries: run under an X
# display, e.g. xvfb-run).
if(TARGET vantorel_ui)
    vantorel_benchmark(bench_plots SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlotsBench.cpp LINKS vantorel_ui)
endif()
