fr_bench(frame_bench SOURCES frame_bench.cpp DEPS engine)
