fr_bench(frame_bench SOURCES frame_bench.cpp DEPS engine)
fr_bench(tween_bench SOURCES tween_bench.cpp DEPS engine)
fr_bench(signal_bench SOURCES signal_bench.cpp DEPS framework_injection engine)
fr_bench(physics_bench SOURCES physics_bench.cpp DEPS engine)
