# Benchmarks of the monitoring records.
vantorel_benchmark(bench_dayfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/DayFileBench.cpp LINKS vantorel_records)
