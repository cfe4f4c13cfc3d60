# `make play` and `make test` do all the set-up on a fresh Debian 12 machine,
# run as yourself: the package installer asks for sudo only for what is missing.
JOBS ?= $(shell nproc)
BIN := build/release/app/deskbound

.PHONY: play test deps deps-package deps-test build build-asan package check-package bench soak fuzz format clean deps-web web web-dist serve-web test-web web-nav-check web-load-time

# Only the game: a fresh clone configures without the tests and benchmarks
# (and needs none of their libraries); a tree configured by make test keeps them.
play: deps
	@test -f build/release/CMakeCache.txt || \
	    cmake --preset release -DBUILD_TESTING=OFF -DDESKBOUND_BENCH=OFF >/dev/null
	cmake --build --preset release -j $(JOBS) --target deskbound
	$(BIN)

test: build build-asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

deps:
	@bash scripts/install-deps.sh

deps-package:
	@bash scripts/install-deps.sh --package

deps-test:
	@bash scripts/install-deps.sh --test

build: deps-test
	cmake --preset release -DBUILD_TESTING=ON -DDESKBOUND_BENCH=ON >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps-test
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# The Debian package, built with Debian's flags, in build/package/.
package: deps-package
	cmake --preset package >/dev/null
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack -G DEB -B .
	@ls build/package/deskbound_*.deb

# The package again from a copy of this tree in another folder: the two must
# be the same bytes; then lintian, which must have nothing to say.
check-package: deps-test package
	bash scripts/check-package.sh $(JOBS)

bench: build
	bash scripts/run-benchmarks.sh

# The long soak: 200 games of the random player under the sanitizers.
SOAK_GAMES ?= 200
soak: build-asan
	DESKBOUND_SOAK_GAMES=$(SOAK_GAMES) build/asan/tests/test_soak

# Each fuzz target for FUZZ_SECONDS (the acceptance run is FUZZ_SECONDS=600).
FUZZ_SECONDS ?= 60
fuzz: deps-test
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

# The browser build into build/web (Debian's Emscripten, offline), and a
# local server for it. Its minifier needs Debian's node modules (acorn).
WEB_DIR := build/web
WEB_PORT ?= 8080
deps-web:
	@bash scripts/install-deps.sh --web

web: deps-web
	NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	@echo "web: the page is in $(WEB_DIR)/ (make serve-web to play it)"

# The page as one zip for a static host (index.html at its root, _headers
# for hosts that read one).
web-dist: web
	python3 scripts/web-dist.py $(WEB_DIR) build/deskbound-web.zip

serve-web: web
	@echo "serve-web: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_DIR)

# Plays the built page in Chromium, Firefox and WebKit (puppeteer-core from
# npm, at the versions of tests/web/package-lock.json, and WebKit's own
# WebDriver; WEB_ENGINES=firefox plays one), then checks it as an installed
# web app in Chromium; screenshots go to build/web-test.
WEB_ENGINES ?= chromium,firefox,webkit
test-web: web web-dist web-nav-check
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/browser_test.mjs $(WEB_DIR) --shots build/web-test --engines $(WEB_ENGINES)
	node tests/web/webapp_test.mjs $(WEB_DIR) --shots build/web-test

# How long a first visit waits for the menu on a 1.6 Mbit/s link (gzip as a
# static host sends it; WEB_LOAD_ARGS=--plain for a server that does not).
web-load-time: web
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/load_time.mjs $(WEB_DIR) $(WEB_LOAD_ARGS)

# The browser's navigation back end on its own, in node and in headless
# Chromium, against the desktop's figures.
web-nav-check: deps-test deps-web
	bash scripts/web-nav-check.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
