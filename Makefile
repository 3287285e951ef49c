# The two commands a user types: `make run` and `make test`.
SANITIZE ?=
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),)
BUILD ?= build
else
BUILD ?= build-$(subst $(comma),-,$(SANITIZE))
endif
comma := ,
CMAKE_FLAGS ?=

.PHONY: all setup setup-test configure program build run test bench fuzz clean
FUZZ_SECONDS ?= 60

all: build

# What building the program needs; the tests' tools come with `make test`.
setup:
	@scripts/setup

setup-test:
	@scripts/setup test

# TESTS=OFF leaves the tests out (the program alone needs neither GoogleTest nor Qt Test).
TESTS ?= ON
configure:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_SANITIZE="$(SANITIZE)" -DTS_TESTS=$(TESTS) $(CMAKE_FLAGS) >/dev/null

# The program alone.
program: setup
	@$(MAKE) --no-print-directory configure TESTS=OFF
	@cmake --build $(BUILD) -j $(JOBS) --target termscout

# Everything, tests included.
build: setup-test
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/termscout

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# Every benchmark program, in its own build directory; never part of `make test`.
bench: setup
	@scripts/setup bench
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	@scripts/bench-table build-bench

# Every fuzz target for FUZZ_SECONDS each; fails on any finding.
fuzz: setup
	@scripts/setup fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTS_FUZZ=ON -DTS_SANITIZE=address,undefined >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Every C++ file git tracks, in the style of .clang-format; format-check changes nothing and
# fails when a file is not in that style.
FORMAT_FILES = git ls-files -z '*.cpp' '*.h'
.PHONY: format format-check
format: setup-test
	@$(FORMAT_FILES) | xargs -0 clang-format -i

format-check: setup-test
	@$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

clean:
	rm -rf build build-*

# Program (stripped), launcher, icons, manual page and metainfo below PREFIX (DESTDIR= stages a
# package); uninstall removes the files the last install below PREFIX listed there, and needs no
# build folder.
PREFIX ?= /usr/local
.PHONY: install uninstall deb
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	cmake -DTS_PREFIX="$(PREFIX)" -P cmake/Uninstall.cmake

# The Debian package, built with debhelper from a copy of the tree and checked with lintian:
# build-deb/termscout_<version>_<arch>.deb.
deb: setup
	@scripts/setup deb
	@$(MAKE) --no-print-directory configure
	@JOBS=$(JOBS) scripts/make-deb $(BUILD) build-deb
