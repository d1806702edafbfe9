# Front door of the project: `make run` builds and runs the solver on the
# default instance, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test test-sanitize bench deps clean

run:
	@tools/dependances.sh solveur
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVRP_TESTS=OFF >/dev/null
	cmake --build build/release --target vrp verifier generateur -j $(JOBS)
	./build/release/vrp $(ARGS)

deps:
	@tools/dependances.sh

test: deps
	cmake -S . -B build/tests -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/tests -j $(JOBS)
	ctest --test-dir build/tests --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRP_SANITIZE=ON >/dev/null
	cmake --build build/sanitize -j $(JOBS)
	ctest --test-dir build/sanitize --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVRP_BENCH=ON >/dev/null
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
