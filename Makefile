# The everyday commands; CMake presets do the work (see CMakePresets.json).
.PHONY: demo test test-asan build release debug asan install bench bench-compare clean deps

demo: release
	./build/release/bracko examples/missing_brace.tcl; true

test: deps
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug -j2

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j2

build release: deps
	cmake --preset release
	cmake --build --preset release

debug: deps
	cmake --preset debug
	cmake --build --preset debug

install: release
	cmake --install build/release

# bracko against wc -l and Tcl on 256 MiB files (installs hyperfine and tcl8.6 when missing)
bench-compare:
	scripts/bench-compare

deps:
	@scripts/install-deps

clean:
	rm -rf build
