# make run   installs what is missing, builds, and runs the default example scene;
#            make run SCENE=path/to/scene.json ARGS="--json --save" runs another one.
# make test  installs what is missing, builds with AddressSanitizer and UBSan, runs every test.
JOBS      ?= $(shell nproc)
SHELL     := /bin/bash
# Builds show what they compile, warnings and errors; not the directory changes of
# make nor the lines of targets that were already up to date.
MAKEFLAGS += --no-print-directory
QUIET     := 2>&1 | { grep --line-buffered -v -e '] Built target ' -e '^Consolidate compiler generated dependencies' || true; }
RELEASE   := build/release
SANITIZED := build/sanitized
SCENE     ?= examples/default.json
ARGS      ?=

.PHONY: run test bench fuzz deps build-release build-sanitized clean reference

deps:
	@./scripts/install-deps.sh

build-release: deps
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=OFF >/dev/null
	@set -o pipefail; cmake --build $(RELEASE) -j $(JOBS) $(QUIET)

build-sanitized: deps
	@cmake -S . -B $(SANITIZED) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON >/dev/null
	@set -o pipefail; cmake --build $(SANITIZED) -j $(JOBS) $(QUIET)

run: build-release
	@$(RELEASE)/bin/kvhost run $(SCENE) $(ARGS)

test: build-sanitized
	@cd $(SANITIZED) && ctest --output-on-failure -j $(JOBS)

bench:
	@./scripts/install-deps.sh --bench
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@build/bench/bin/kv_bench

# make fuzz  runs a libFuzzer target (clang) for FUZZ_SECONDS: the interpreter by
#            default; FUZZ_TARGET=command_line fuzzes kvhost's command line.
FUZZ_SECONDS ?= 60
FUZZ_TARGET  ?= calc
FUZZ_DICT_calc         := tests/engine/fuzz/calc.dict
FUZZ_DICT_command_line := tests/fuzz/command_line.dict
fuzz:
	@./scripts/install-deps.sh --fuzz
	@cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_FUZZ=ON >/dev/null
	@cmake --build build/fuzz --target $(FUZZ_TARGET)_fuzzer -j $(JOBS)
	@mkdir -p build/fuzz/corpus-$(FUZZ_TARGET)
	@build/fuzz/bin/$(FUZZ_TARGET)_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -dict=$(FUZZ_DICT_$(FUZZ_TARGET)) build/fuzz/corpus-$(FUZZ_TARGET)

clean:
	rm -rf build

# make reference  rewrites docs/builtins.md, the built-in reference the README links,
#                 from engine/builtins/builtin_reference.cpp.
reference: deps
	@cmake -S . -B $(SANITIZED) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZED) -j $(JOBS) --target kv_reference_page
