# Benchmarks of the measurement engine.
