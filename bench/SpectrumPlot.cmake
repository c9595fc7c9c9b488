# The spectrum plot's live redraw joins the plots' benchmark program
# (bench/Plots.cmake makes it; it needs the window library and an X display).
if(TARGET bench_plots)
    target_sources(bench_plots PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotBench.cpp)
endif()
