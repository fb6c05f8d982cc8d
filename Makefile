# Everything a fresh Debian machine needs: `make run` to use the program, `make test` to check it.
SHELL := /bin/bash
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Tests at once: the end-to-end tests mostly wait for the program and their X server, so twice
# as many as there are processors keep them busy.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# Where `make run` keeps the notes: outside the build folders, so no clean or rebuild touches them.
DATA_DIR ?= $(CURDIR)/data

# Debian packages the program needs to build and run, and the fonts it offers and notes name
# (Times New Roman, Arial, Courier New) in versions with the same metrics. `make build` and
# `make run` install only these. The desktop portal's interface description is read at build time
# (the hot key on Wayland); qt6-wayland lets the program run natively on a Wayland desktop.
PACKAGES := cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev \
            libx11-dev libxcb1-dev libx11-xcb-dev libfontconfig-dev xdg-desktop-portal-dev qt6-wayland zlib1g-dev \
            fonts-dejavu-core fonts-liberation2

# What only the tests need (the X server, window manager and tools the end-to-end tests drive
# the program with, Syncthing for the tests of a shared folder, a Wayland compositor and its
# keyboard, the screen-reader bus and client, what checks the Debian package the build makes:
# cpack's debug split, lintian and the desktop and AppStream validators; lld to link the tests
# faster).
# `make test` installs these as well. A new test-only package belongs here, not in PACKAGES.
TEST_PACKAGES := lld xvfb xauth xdotool wmctrl openbox x11-utils imagemagick dbus-x11 xclip \
                 trayer syncthing x11-xkb-utils dbus-daemon sway wtype at-spi2-core python3-pyatspi \
                 file lintian desktop-file-utils appstream

# The libFuzzer targets need clang.
FUZZ_PACKAGES := clang

.PHONY: all deps test-deps build build-tests bench run test test-asan fuzz fuzz-run format clean

all: build

# Installs the Debian packages given that are missing (as root), or says how to.
define install-packages
	@missing=""; \
	for p in $(1); do \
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
endef

deps:
	$(call install-packages,$(PACKAGES))

test-deps:
	$(call install-packages,$(PACKAGES) $(TEST_PACKAGES))

configure = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

# The program alone.
build: deps
	@$(configure)
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target leafcupboard-lite

# The program, the tests and the replays of the fuzz inputs (everything but the benchmarks).
build-tests: test-deps
	@$(configure)
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The benchmarks in $(BUILD_DIR)/bench; run them by hand.
bench: test-deps
	@$(configure)
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): run it with 'xvfb-run -a $(BUILD_DIR)/bin/leafcupboard-lite' or from a desktop session."; \
	  exit 1; \
	fi
	@mkdir -p "$(DATA_DIR)"
	@$(BUILD_DIR)/bin/leafcupboard-lite --data-folder "$(DATA_DIR)"

# The whole suite, then the end-to-end, unit and widget tests again on a build of the program
# with AddressSanitizer and UBSan. That second build runs beside the tests, at the lowest
# priority: the end-to-end tests mostly wait for the program and the X server, and the build takes
# the processor time they leave (its output goes to $(ASAN_DIR)/build.log, shown when it fails).
# So it comes in two parts: the program and its end-to-end tests beside the first suite, the rest
# beside the sanitizer build's end-to-end tests.
test: build-tests
	@$(asan-configure)
	@nice -n 19 ninja -C $(ASAN_DIR) -j $(JOBS) e2e_tests >$(ASAN_DIR)/build.log 2>&1 & build=$$!; \
	  (cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS)); tests=$$?; \
	  if [ $$tests -ne 0 ]; then kill $$build 2>/dev/null; wait $$build; exit $$tests; fi; \
	  echo "Waiting for the sanitizer build of the program and its end-to-end tests ($(ASAN_DIR)/build.log)..."; \
	  if ! wait $$build; then cat $(ASAN_DIR)/build.log; exit 1; fi; \
	  nice -n 19 ninja -C $(ASAN_DIR) -j $(JOBS) >>$(ASAN_DIR)/build.log 2>&1 & build=$$!; \
	  (cd $(ASAN_DIR) && $(asan-e2e)); tests=$$?; \
	  if [ $$tests -ne 0 ]; then kill $$build 2>/dev/null; wait $$build; exit $$tests; fi; \
	  echo "Waiting for the rest of the sanitizer build ($(ASAN_DIR)/build.log)..."; \
	  if ! wait $$build; then cat $(ASAN_DIR)/build.log; exit 1; fi; \
	  cd $(ASAN_DIR) && $(asan-unit)

asan-configure = cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLC_SANITIZE=ON \
	  -DLC_UNIT_TESTS_ONLY=OFF -DLC_BENCH=OFF >/dev/null
# On the sanitizer build the program runs several times slower; end-to-end tests that wait for it
# by the clock then meet each other's load, so they run one at a time there (a resource lock the
# tests carry), beside those that mostly wait for other programs.
asan-unit = ctest --output-on-failure -j $(TEST_JOBS) -L 'unit|widget'
asan-e2e = ctest --output-on-failure -j 2 -L e2e
asan-run = cd $(ASAN_DIR) && $(asan-unit) && $(asan-e2e)

test-asan: test-deps
	@$(asan-configure)
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@$(asan-run)

# libFuzzer targets (clang); run one with `make fuzz-run FUZZER=fuzz_rtf_roundtrip FUZZ_SECONDS=600`.
fuzz:
	$(call install-packages,$(PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES))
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
