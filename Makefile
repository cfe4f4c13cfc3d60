# `make play` and `make test` do all the set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
BIN := build/release/app/deskbound

.PHONY: play test deps build build-asan bench soak fuzz format clean

play: build
	$(BIN)

test: build build-asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

bench: build
	bash scripts/run-benchmarks.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
