# Two entry points for a fresh Debian 12 machine:
#   make play   installs what is missing, builds the game and plays it
#   make test   installs what is missing, builds under the sanitizers and runs every test
.PHONY: play test fuzz soak build bench deps deps-test deps-bench format format-check clean

RUNTIME_PACKAGES := build-essential cmake ninja-build pkg-config libbox2d-dev libsdl2-dev \
  libsdl2-ttf-dev libsdl2-image-dev libsqlite3-dev nlohmann-json3-dev \
  fonts-dejavu-core
TEST_PACKAGES := $(RUNTIME_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev clang-format
BENCH_PACKAGES := $(TEST_PACKAGES) xvfb

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)

define install_missing
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(RUNTIME_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))

deps-bench:
	$(call install_missing,$(BENCH_PACKAGES))

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

play: build
	./build/skylift

test: deps-test format-check
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Mutation fuzzing of the map reader and the level build under the sanitizers, for FUZZ_SECONDS
# (make test runs a short fixed share of it). FUZZ_SEED picks the cases (the time by default);
# maps that fail are kept in build/fuzz/failures.
FUZZ_SECONDS ?= 60
FUZZ_SEED ?= $(shell date +%s)
fuzz: deps-test
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SKYLIFT_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  SKYLIFT_FUZZ_SEED=$(FUZZ_SEED) SKYLIFT_FUZZ_DIR=$(CURDIR)/build/fuzz \
	  ./build/sanitize/tests/skylift_tests --gtest_filter='MapFuzz.*'

# The crash test and the monkey at length, under the sanitizers: thousands of kills at random
# moments of saving scripts, and long random input on every scene (make test runs a few of each).
KILLS ?= 3000
MONKEY_FRAMES ?= 20000
soak: deps-test
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SKYLIFT_CRASH_KILLS=$(KILLS) \
	  SKYLIFT_MONKEY_FRAMES=$(MONKEY_FRAMES) ./build/sanitize/tests/skylift_tests \
	  --gtest_filter='*CrashTest*:*Monkey*'

bench: deps-bench build
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/skylift_bench
	./bench/startup.sh ./build/skylift
	./bench/memory.sh ./build/skylift
	./bench/window_cpu.sh ./build/skylift

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The tree stays formatted with the committed .clang-format; CI fails on any drift.
format-check: deps-test
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h') && echo "format: ok"

clean:
	rm -rf build
