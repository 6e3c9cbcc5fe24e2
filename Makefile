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

# The game in a browser: a static site in build/web/site (scripts/setup-web.sh build
# installs only emscripten, python3 and the build tools). make serve-web PORT=8080
# serves it on another port than 8000.
PORT ?= 8000
web:
	@scripts/setup-web.sh build
	@scripts/build-web.sh

serve-web: web
	@scripts/serve-web.py $(PORT)

# The browser tests, in Chromium and in Firefox ESR (scripts/setup-web.sh test installs
# them, PulseAudio and the tests' npm package), compare the page with the native
# simulator, built here too.
test-web:
	@scripts/setup-web.sh test
	@scripts/build-web.sh
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) --target lunar-hopper-sim
	tests/web/run.sh

clean:
	rm -rf build
