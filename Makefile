# `make play` and `make test` do all the set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
BIN := build/release/app/deskbound

.PHONY: play test deps build build-asan bench soak fuzz format clean web-nav-check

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

# The long soak: 200 games of the random player under the sanitizers.
SOAK_GAMES ?= 200
soak: build-asan
	DESKBOUND_SOAK_GAMES=$(SOAK_GAMES) build/asan/tests/test_soak

# Each fuzz target for FUZZ_SECONDS (the acceptance run is FUZZ_SECONDS=600).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

# The browser's navigation back end on its own, in node, against the desktop's
# figures (needs Debian's emscripten, nodejs and npm).
web-nav-check:
	bash scripts/web-nav-check.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
