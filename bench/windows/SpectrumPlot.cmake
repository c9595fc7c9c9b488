# The spectrum plot's live redraw joins the plots' benchmark program
# (bench/windows/Plots.cmake makes it; it needs the window libraries and an X
# display).
if(TARGET bench_plots)
    target_sources(bench_plots PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SpectrumPlotBench.cpp)
    # It draws the spectrum the plot tests draw.
    vantorel_include_root(bench_plots tests)
endif()
