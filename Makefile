# The everyday commands; CMake presets do the work (see CMakePresets.json).
.PHONY: demo test test-asan test-valgrind build release debug asan install package bench bench-compare clean deps windows windows-check

# The program alone, then the example: the unit tests and benchmarks wait for make test and
# make bench.
demo: deps
	cmake --preset release
	cmake --build --preset release --target bracko
	./build/release/bracko examples/missing_brace.tcl; true

test: deps
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug -j2

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j2

# The end-to-end cases and the language server's exchanges again under valgrind's memcheck:
# any error or leak fails the case (the 100 MiB message and the 100,000 edits stay out).
test-valgrind: debug
	BRACKO_RUN="valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect" \
		ctest --preset debug -j2 -R '^(e2e|lsp)\.' -E '^lsp\.(big_message|memory_flat)$$'

build release: deps
	cmake --preset release
	cmake --build --preset release

debug: deps
	cmake --preset debug
	cmake --build --preset debug

# build/windows/bracko.exe: the Windows console program, cross-compiled and linked statically.
windows:
	@scripts/install-deps windows
	cmake --preset windows
	cmake --build --preset windows

# bracko.exe under wine: the end-to-end cases and what a terminal shows.
windows-check:
	scripts/windows-check

install: release
	cmake --install build/release

# build/package/bracko_VERSION_ARCH.deb: the program, its manual page and its licence.
package: release
	cpack --config build/release/CPackConfig.cmake -B build/package

# The benchmarks, built with the rest of the release build; never run as tests.
bench: release
	./build/release/bench/bracko_scan_bench

# bracko against wc -l and Tcl on 256 MiB files (installs hyperfine and tcl8.6 when missing)
bench-compare:
	scripts/bench-compare

deps:
	@scripts/install-deps

clean:
	rm -rf build
