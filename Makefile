# Orbisight: build, package, test and demo.
#   make test     install what is missing, build both targets, run every test
#   make test-under-load  the end-to-end tests twice and then every test, with a
#                 busy loop on every core but one (run it when threads change)
#   make demo     the main job: package, run the sample flight in the test host
#   make package  the install package in dist/
#   make bench    the frame-tick benchmarks and the DLL's time per frame in the test host
#   make fuzz     the fuzz targets, for a bounded time
#   make soak     a million frames over a hostile simulated host, for each of several seeds
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
NATIVE := build/native
WIN32 := build/win32

.PHONY: all deps native win32 package test test-under-load unit e2e demo bench fuzz soak clean

all: package

deps:
	@bash tools/install-deps.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(NATIVE) -j$(JOBS)

win32: deps
	cmake --no-warn-unused-cli -S . -B $(WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WIN32) -j$(JOBS)

package: win32
	bash tools/make-package.sh $(WIN32) dist

test: native package
	cd $(NATIVE) && ctest --output-on-failure -j$(JOBS)

test-under-load: native package
	JOBS=$(JOBS) bash tools/test-under-load.sh $(NATIVE)

unit: native
	cd $(NATIVE) && ctest --output-on-failure -j$(JOBS) -L unit

e2e: native package
	cd $(NATIVE) && ctest --output-on-failure -L e2e

demo: package
	bash tools/run-demo.sh

bench: native package
	bash tools/run-bench.sh

# One million frames over a hostile simulated host for each seed (a short run
# of a few of them is part of `make test`). `make soak SEEDS="a b c"` takes others.
SOAK_SEEDS := 1 31337 18446744073709551615 4294967297 7 65537 2718281828 13731589822922779192
SEEDS ?= $(SOAK_SEEDS)
SOAK_FRAMES ?= 1000000
soak: native
	@status=0; for seed in $(SEEDS); do $(NATIVE)/soak/soak $(SOAK_FRAMES) $$seed || status=1; done; exit $$status

fuzz: deps
	bash tools/run-fuzz.sh

clean:
	rm -rf build dist out
