# Two front doors: `make play` and `make test`. Everything else is a helper of those.
BUILD      ?= build
TEST_BUILD ?= build-test
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)

.PHONY: play test deps build build-test fuzz crash bench clean

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_SANITIZE=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@tools/play.sh $(BUILD)

build-test: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMEN_SANITIZE=ON -DLUMEN_BENCH=OFF >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLUMEN_FUZZ=ON -DLUMEN_TESTS=OFF -DLUMEN_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS)

test: build-test
	@ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)
	@if [ -d fuzz ]; then $(MAKE) --no-print-directory fuzz; fi

# The runner killed at 150 random moments while it saves (a short run is part of `make test`).
CRASH_KILLS ?= 150
CRASH_SEED  ?= 1
crash: build-test
	@python3 tests/crash/crash_test.py --runner $(TEST_BUILD)/lumen --kills $(CRASH_KILLS) --seed $(CRASH_SEED)

bench: build
	@# The window benchmarks need a display; without one they get a virtual one.
	@x=""; if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then x='xvfb-run -a -s "-screen 0 1024x768x24"'; fi; \
	for b in $(BUILD)/bench/bench_*; do echo "== $$b"; eval $$x $$b; done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD)
