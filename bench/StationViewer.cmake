# Benchmarks of the Station Viewer: the station scan of a shared folder and
# the opening of one station's day.
vantorel_benchmark(bench_viewer SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewerBench.cpp LINKS vantorel_records)
