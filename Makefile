# Entry points: "make demo" and "make test" set up everything they need on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
CMAKE ?= cmake
# CI builds the tests and the package with warnings as errors (WERROR=ON); a developer's build only shows them.
WERROR ?= OFF
# The release build, configured alike for everything built from it.
CONFIGURE_RELEASE = $(CMAKE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_REQUIRE_GUI=ON

.PHONY: all deps deps-demo deps-bench deps-package release demo data package screenshots test test-unit test-threads test-fuzz test-package fuzz bench clean

all: release

# Each job installs only what it needs: the demo the build tools, the tests and benchmarks their own.
deps:
	@sh scripts/deps.sh test

deps-demo:
	@sh scripts/deps.sh demo

deps-bench:
	@sh scripts/deps.sh bench

deps-package:
	@sh scripts/deps.sh package

release: deps-demo
	$(CONFIGURE_RELEASE)
	$(CMAKE) --build build/release -j$(JOBS)

demo: release
	sh scripts/demo.sh build/release

# The Debian package of every program, in build/package (velmora_<version>_<arch>.deb); everything it
# ships must be built, so missing libraries are an error here.
package: deps-package
	$(CMAKE) -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_REQUIRE_PLAYER=ON \
	  -DVELMORA_REQUIRE_GUI=ON -DVELMORA_WERROR=$(WERROR)
	$(CMAKE) --build build/package -j$(JOBS)
	cd build/package && cpack
	@ls build/package/velmora_*.deb

# The release package checked as a distribution would: lintian, and as root installed with apt, used and
# purged.
test-package: package
	sh tests/cli/release_check.sh build/package

# Regenerates data/init.sty and data/demo.sty from their generators.
data: release
	sh scripts/makedata.sh build/release

# Pictures of the desktop program in both languages, for the README and docs/screenshots/.
screenshots: deps
	$(CONFIGURE_RELEASE)
	$(CMAKE) --build build/release -j$(JOBS) --target velmora velmora_screenshots velmora_data
	sh scripts/screenshots.sh build/release docs/screenshots

test: deps test-unit test-fuzz test-package

# The player's libraries and Qt are installed for the tests, so a build without them is an error here.
test-unit:
	$(CMAKE) -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_REQUIRE_PLAYER=ON \
	  -DVELMORA_REQUIRE_GUI=ON -DVELMORA_WERROR=$(WERROR)
	$(CMAKE) --build build/test -j$(JOBS)
	ctest --test-dir build/test --output-on-failure -j$(JOBS)

# The engine's jobs on two threads at once under ThreadSanitizer, as the desktop program runs them (not
# part of make test: a tree of its own, built for this test only).
test-threads: deps
	$(CMAKE) -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	$(CMAKE) --build build/tsan -j$(JOBS) --target reliability_test_concurrency velmora_data
	build/tsan/bin/reliability_test_concurrency --gtest_filter='TwoRuns.TwoJobs*:TwoRuns.ACancelled*'

build-fuzz:
	$(CMAKE) -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_FUZZ=ON -DVELMORA_ONLY_LAYERS="text;base;midi;events;keyboard;vocabulary;style;player;arranger;data"
	$(CMAKE) --build build/fuzz -j$(JOBS)

# Short smoke runs of every fuzz target.
test-fuzz: build-fuzz
	ctest --test-dir build/fuzz --output-on-failure -j$(JOBS)

# A longer campaign: FUZZ_SECONDS per target, new inputs kept under build/fuzz/work.
fuzz: deps build-fuzz
	$(CMAKE) -S . -B build/fuzz -DFUZZ_SMOKE_SECONDS=$(FUZZ_SECONDS)
	ctest --test-dir build/fuzz --output-on-failure -j$(JOBS)
	$(CMAKE) -S . -B build/fuzz -DFUZZ_SMOKE_SECONDS=20

bench: deps-bench
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON
	$(CMAKE) --build build/bench -j$(JOBS)
	sh scripts/bench.sh build/bench

clean:
	rm -rf build
