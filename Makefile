# SlateKeeper: `make run` builds and starts it under Wine, `make test` builds and runs every test layer.
# Both set up what this machine is missing first (scripts/setup.sh; a second run takes seconds).
SHELL := /bin/bash
.ONESHELL:
.SHELLFLAGS := -eo pipefail -c
ENV := source scripts/env.sh
CACHE = $${SK_CACHE}
J ?= 2

.PHONY: all setup build dist native win test test-unit test-win test-e2e run bench fuzz pictures clean
all: dist

setup:
	@scripts/setup.sh

# The product: a 32-bit exe.
dist: setup
	@$(ENV)
	cmake -S . -B build/i686 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DSK_DEPS_PREFIX=$(CACHE)/deps-i686 >/dev/null
	cmake --build build/i686 -j$(J) --target SlateKeeper

native: setup
	@$(ENV)
	cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build/native -j$(J)

# The Windows build the Wine test layers run: the product itself where Wine can run 32-bit code,
# else the x86_64 build of the same sources (scripts/env.sh tells which).
CONFIGURE_TEST_ARCH = if [ $$SK_TEST_ARCH != i686 ]; then \
	  cmake -S . -B build/$$SK_TEST_ARCH -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$$SK_TEST_ARCH.cmake -DSK_DEPS_PREFIX=$(CACHE)/deps-$$SK_TEST_ARCH \
	    -DSK_OUTPUT_DIR=$(CURDIR)/build/$$SK_TEST_ARCH/dist >/dev/null; fi
win: setup
	@$(ENV)
	$(CONFIGURE_TEST_ARCH)
	cmake --build build/$$SK_TEST_ARCH -j$(J)

build: dist native win

test: build
	@scripts/run-tests.sh

test-unit: native
	@scripts/run-tests.sh unit
test-win: dist win
	@scripts/run-tests.sh win
test-e2e: dist win
	@scripts/run-tests.sh e2e

# Builds only the exe it starts: the product, or where Wine cannot run 32-bit code the x86_64
# SlateKeeper target alone.
run: setup
	@$(ENV)
	if [ $$SK_TEST_ARCH = i686 ]; then $(MAKE) --no-print-directory dist
	else
	  $(CONFIGURE_TEST_ARCH)
	  cmake --build build/$$SK_TEST_ARCH -j$(J) --target SlateKeeper
	fi
	scripts/run.sh

bench: dist native win
	@scripts/run-bench.sh

# libFuzzer targets (clang, ASan + UBSan) in build/fuzz, each run for FUZZ_SECONDS.
fuzz: setup
	@J=$(J) tests/fuzz/run.sh

# Redraws the pictures under src/assets with our picture maker (tools/make_pictures.cpp).
pictures: setup
	@$(ENV)
	cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build/native -j$(J) --target pictures

clean:
	rm -rf build dist
