# One monitored second of the station's frame (its toolkit-free work), with
# one real FFT of the block size as the reference of the same run.
vantorel_benchmark(bench_monitoring
    SOURCES MonitoringBench.cpp
    LINKS vantorel_framecore)

# The settings of the station that bench/station-load.sh runs and measures.
add_executable(bench_station_settings StationSettings.cpp)
target_link_libraries(bench_station_settings PRIVATE vantorel_framecore vantorel_options)
