# Front door of the project: `make run` builds and runs the solver on the
# default instance, `make test` builds and runs every test, `make deb` makes
# the Debian package. The builds are the presets of CMakePresets.json
# (build/<preset>).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test test-sanitize test-thread deb bench std-rand scalaire format format-check deps clean

run:
	@tools/dependances.sh solveur
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target programmes -j $(JOBS)
	./build/release/vrp $(ARGS)

deps:
	@tools/dependances.sh

test: deps
	@cmake --preset release -DVRP_TESTS=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release -j $(JOBS)

test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# The thread sanitizer on the tests of batches, watched runs and runs of the library in threads.
test-thread: deps
	@cmake --preset thread >/dev/null
	@cmake --build --preset thread -j $(JOBS)
	@ctest --preset thread -j $(JOBS)

# From the release build: build/release/vrp_VERSION_ARCH.deb.
deb: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target programmes -j $(JOBS)
	@cd build/release && cpack -G DEB

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)

# Every tracked C++ file in the style of .clang-format: `make format` writes
# them so, `make format-check` (CI) names those that are not and fails.
format:
	@tools/dependances.sh format
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check:
	@tools/dependances.sh format
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

std-rand:
	@tools/dependances.sh solveur
	@cmake --preset std-rand >/dev/null
	@cmake --build --preset std-rand --target vrp -j $(JOBS)

scalaire:
	@tools/dependances.sh solveur
	@cmake --preset scalaire >/dev/null
	@cmake --build --preset scalaire --target vrp -j $(JOBS)

clean:
	rm -rf build
