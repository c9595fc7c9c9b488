# Benchmarks of the measurement engine.
# bench_fft sets our real FFT beside FFTW3 (single precision, FFTW_MEASURE) and
# KissFFT's real transform, and reports each as a multiple of FFTW's time at
# the same size; the two libraries are linked here only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)

vantorel_benchmark(bench_fft OWN_MAIN
    SOURCES FFTBench.cpp
    LINKS vantorel_engine PkgConfig::FFTW3F PkgConfig::KISSFFT)

# One monitoring block as the acquisition step runs it (192 kHz, N = 65536),
# beside its floor: the same windows and transforms with FFTW.
vantorel_benchmark(bench_analysis OWN_MAIN
    SOURCES AnalysisBench.cpp
    LINKS vantorel_engine PkgConfig::FFTW3F)
