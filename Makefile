# The commands of the Quick start.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
# make test runs the browser tests too once make test-web has set them up; auto, yes or no.
WEB_TESTS ?= auto

.PHONY: play test deb clean web serve-web test-web

# Installs and builds only what the game needs (no tests, no benchmarks), then starts it.
play:
	@scripts/setup.sh play
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) --target lunar-hopper
	$(BUILD_DIR)/src/lunar-hopper

# Installs everything, builds every target and runs the whole suite; names any test
# that was skipped, and why.
test:
	@scripts/setup.sh test
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)
	scripts/run_tests.sh $(PRESET)
	@if [ "$(WEB_TESTS)" = yes ] || { [ "$(WEB_TESTS)" = auto ] && \
	    [ -d tests/web/node_modules/puppeteer-core ] && command -v emcc >/dev/null; }; then \
	  $(MAKE) --no-print-directory test-web; fi

# The Debian package, built with debhelper on the project's CMake and checked with
# lintian: build/deb/lunar-hopper_VERSION_ARCH.deb (the programs in /usr/games).
deb:
	@scripts/setup.sh deb
	scripts/build-deb.sh

# The game in a browser: a static site in build/web/site (scripts/setup-web.sh
# installs emscripten, Chromium and the browser tests' npm package).
web:
	@scripts/setup-web.sh
	@scripts/build-web.sh

serve-web: web
	@echo "Lunar Hopper at http://localhost:8000/ (Ctrl+C stops the server)"
	cd build/web/site && python3 -m http.server --bind 127.0.0.1 8000

# The browser tests compare the page with the native simulator, built here too; one
# file at a time, so that no other browser competes with the sound test's real time.
test-web: web
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) --target lunar-hopper-sim
	cd tests/web && for tests in *.test.js; do node --test "$$tests" || exit 1; done

clean:
	rm -rf build
