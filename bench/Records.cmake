# Benchmarks of the monitoring records.
