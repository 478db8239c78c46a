# A thin front over CMake presets. `make` builds everything of the release build, the tests
# among them; `make lib` builds build/liborvik_futures_trader_api_c.so alone.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CTEST = ctest --output-on-failure -j $(JOBS) --test-dir

PREFIX ?= /usr/local
FUZZ_SECONDS ?= 600
SOAK_SEEDS ?= 200

.PHONY: all lib examples deps test demo sanitize asan tsan fuzz bench soak lint format install clean

all:
	cmake --preset release >/dev/null
	cmake --build build -j $(JOBS)

lib:
	cmake --preset release >/dev/null
	cmake --build build -j $(JOBS) --target orvik_futures_trader_api_c

# The example programs, built against the library installed into build/demo-prefix.
examples: lib
	cmake --install build --prefix $(CURDIR)/build/demo-prefix >/dev/null
	cmake -S examples -B build/examples -G Ninja -DCMAKE_PREFIX_PATH=$(CURDIR)/build/demo-prefix >/dev/null
	cmake --build build/examples -j $(JOBS)

deps:
	@scripts/install-deps.sh

test: deps all
	$(CTEST) build

demo: deps examples
	cmake --build build -j $(JOBS) --target kvt_standin
	scripts/run-demo.sh

asan: deps
	cmake --preset asan >/dev/null
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST) build-asan

tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(CTEST) build-tsan

sanitize: asan tsan

# libFuzzer with ASan and UBSan; FUZZ_SECONDS per fuzzer.
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers.sh

# Google Benchmark, release build; prints one table of ratios. BENCH_QUICK=1 for a short run.
bench: deps
	BENCH_QUICK=$(BENCH_QUICK) JOBS=$(JOBS) scripts/run-bench.sh

# The fault soak through the public API, SOAK_SEEDS days per market.
soak: deps all
	SOAK_SEEDS=$(SOAK_SEEDS) scripts/run-soak.sh

lint: deps
	scripts/check-format.sh
	scripts/check-layers.sh
	scripts/check-test-seeds.sh

install: lib
	cmake --install build --prefix $(PREFIX)

format:
	scripts/check-format.sh --fix

clean:
	rm -rf build build-debug build-asan build-tsan build-fuzz build-bench
