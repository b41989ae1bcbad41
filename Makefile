# Merovane: `make run` starts the application, `make test` builds and runs every test, `make bench`
# builds and runs the benchmarks. Each installs what it needs first.
#
# `make run` and `make bench` share an optimised build folder. `make test` has one of its own, built
# once with AddressSanitizer and UndefinedBehaviorSanitizer, in which every test runs (unit, screen,
# backend and database tests); it leaves out the benchmarks.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# What `make run` builds; RUN_TARGETS=merovane for a build without the local backend.
RUN_TARGETS ?= merovane merovane-gateway

.PHONY: run test tidy bench deps configure build

deps:
	bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The application and the local backend only: a first `make run` need not build every test.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	bash scripts/run-app.sh $(BUILD_DIR)

# Install, configure, build and run every test, each step timed (scripts/test.sh).
test:
	bash scripts/test.sh $(TEST_BUILD_DIR) $(JOBS) $(CMAKE_FLAGS)

# The coroutine checks of .clang-tidy (needs clang-tidy 17 or later, Debian: clang-tidy-19).
tidy: configure
	@dpkg-query -W -f='$${Status}' clang-tidy-19 2>/dev/null | grep -q 'install ok installed' || \
	  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-tidy-19)
	bash scripts/tidy.sh $(BUILD_DIR) $(JOBS)

bench: build
	bash scripts/run-bench.sh $(BUILD_DIR)
