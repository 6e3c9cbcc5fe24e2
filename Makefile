# The two commands of the Quick start, and the steps they share.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: play test setup build clean

play: build
	$(BUILD_DIR)/src/lunar-hopper

test: build
	ctest --preset $(PRESET)

build: setup
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

setup:
	@scripts/setup.sh

clean:
	rm -rf build
