# The two commands of the Quick start.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: play test clean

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

clean:
	rm -rf build
