# Everything a fresh Debian machine needs: `make run` to use the program, `make test` to check it.
SHELL := /bin/bash
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Where `make run` keeps the notes: outside the build folders, so no clean or rebuild touches them.
DATA_DIR ?= $(CURDIR)/data

# Debian packages the build and the tests need (the last line: what checks the Debian package the
# build makes: cpack's debug split, lintian and the desktop and AppStream validators), and the
# fonts the program offers and notes name (Times New Roman, Arial, Courier New) in versions with
# the same metrics.
PACKAGES := cmake ninja-build g++ clang qt6-base-dev qt6-base-dev-tools libgl-dev \
            libx11-dev libxcb1-dev libx11-xcb-dev libfontconfig-dev \
            xvfb xauth xdotool wmctrl openbox x11-utils imagemagick dbus-x11 fonts-dejavu-core xclip \
            trayer fonts-liberation2 syncthing x11-xkb-utils dbus-daemon xdg-desktop-portal-dev sway qt6-wayland wtype \
            file lintian desktop-file-utils appstream at-spi2-core python3-pyatspi

.PHONY: all deps build run test test-asan fuzz fuzz-run format clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing >/dev/null || exit 1; \
	  else \
	    echo "Missing Debian packages:$$missing"; \
	    echo "Install them with: sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): run it with 'xvfb-run -a $(BUILD_DIR)/bin/leafcupboard-lite' or from a desktop session."; \
	  exit 1; \
	fi
	@mkdir -p "$(DATA_DIR)"
	@$(BUILD_DIR)/bin/leafcupboard-lite --data-folder "$(DATA_DIR)"

# The whole suite, then the unit, widget and end-to-end tests again on a build of the program
# with AddressSanitizer and UBSan.
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLC_SANITIZE=ON -DLC_UNIT_TESTS_ONLY=OFF \
	  -DLC_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS) -L 'unit|widget|e2e'

# libFuzzer targets (clang); run one with `make fuzz-run FUZZER=fuzz_rtf_roundtrip FUZZ_SECONDS=600`.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLC_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# Fuzzes one target on one core from its inputs (corpus, regressions, test data). New inputs go
# to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/; a finding worth keeping
# belongs in fuzz/regressions/<target>/, where the ordinary test suite replays it.
FUZZER ?= fuzz_rtf_roundtrip
FUZZ_SECONDS ?= 600
fuzz-run: fuzz
	@mkdir -p build-fuzz/corpus/$(FUZZER) build-fuzz/findings
	@inputs=""; while read -r d; do [ -d "$$d" ] && inputs="$$inputs $$d"; done < build-fuzz/bin/$(FUZZER).inputs; \
	  build-fuzz/bin/$(FUZZER) -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/findings/ \
	    build-fuzz/corpus/$(FUZZER) $$inputs

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Never deletes notes: a build folder that holds a category, column or settings file (a copy
# run straight from build/bin keeps its notes there) is left alone with a warning.
clean:
	@for d in $(BUILD_DIR) $(ASAN_DIR) build-fuzz; do \
	  [ -d "$$d" ] || continue; \
	  notes=$$(find "$$d" -type f \( -name '*-Category.lcw' -o -name 'Column1.xml' -o -name 'UserLite.xml' \) \
	           -not -path '*/tests/*' -print -quit); \
	  if [ -n "$$notes" ]; then \
	    echo "Not deleting $$d: it holds notes ($$notes). Move them to $(DATA_DIR) first."; \
	  else \
	    rm -rf "$$d"; \
	  fi; \
	done
