# Merovane: `make run` starts the application, `make test` builds and runs every test (and then
# every unit test program once more under AddressSanitizer and UndefinedBehaviorSanitizer),
# `make bench` builds and runs the benchmarks. Each installs what it needs first.
BUILD_DIR ?= build
# The sanitizer build has a folder of its own; it leaves out the backend and the benchmarks,
# whose tests need not run twice.
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test test-asan tidy bench deps configure build

deps:
	bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/run-app.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

test-asan: deps
	@if [ ! -f $(ASAN_BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMEROVANE_SANITIZE=ON \
	    -DMEROVANE_BUILD_BACKEND=OFF -DMEROVANE_BUILD_BENCH=OFF $(CMAKE_FLAGS); \
	fi
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L 'unit|ui'

# The coroutine checks of .clang-tidy (needs clang-tidy 17 or later, Debian: clang-tidy-19).
tidy: configure
	@dpkg-query -W -f='$${Status}' clang-tidy-19 2>/dev/null | grep -q 'install ok installed' || \
	  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-tidy-19)
	bash scripts/tidy.sh $(BUILD_DIR) $(JOBS)

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	bash scripts/run-bench.sh $(BUILD_DIR)
