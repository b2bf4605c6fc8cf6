# make run   installs what is missing, builds, and runs the default example scene;
#            make run SCENE=path/to/scene.json ARGS="--json --save" runs another one.
# make test  installs what is missing, builds with AddressSanitizer and UBSan, runs every test;
#            the release build is built too, for the tests of kvhost under a real memory limit.
JOBS      ?= $(shell nproc)
SHELL     := /bin/bash
# Builds show what they compile, warnings and errors; not the directory changes of
# make nor the lines of targets that were already up to date.
MAKEFLAGS += --no-print-directory
QUIET     := 2>&1 | { grep --line-buffered -v -e '] Built target ' -e '^Consolidate compiler generated dependencies' -e '^ninja: no work to do' || true; }
RELEASE   := build/release
SANITIZED := build/sanitized
SCENE     ?= examples/default.json
ARGS      ?=

.PHONY: run test bench fuzz deps build-release build-sanitized clean reference

# The package check and CMake's configure step run again only when something they
# depend on changed: the list of packages, the set of installed packages, this file.
# A build re-configures by itself when a CMakeLists.txt changes.
DEPS_STAMP := build/.packages-checked
DPKG_STATUS := $(wildcard /var/lib/dpkg/status)

$(DEPS_STAMP): scripts/install-deps.sh $(DPKG_STATUS)
	@./scripts/install-deps.sh
	@mkdir -p $(@D) && touch $@

deps: $(DEPS_STAMP)

RELEASE_FLAGS   := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=OFF
# The sanitizers reserve their address space at start, so a memory limit reaches the
# allocations only of a build without them: the tests run the release build's kvhost.
SANITIZED_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_UNSANITIZED_BUILD=$(CURDIR)/$(RELEASE)
CONFIGURED      := .kv-configured

# configure(folder, flags): the release build of `make run`, when its folder is new, is
# made for Ninja, whose walk over a build with nothing to do takes a fraction of a
# second where Makefiles take many; a folder configured before keeps its generator. The
# tests keep Makefiles: they find the tree from __FILE__, which a compiler cache with a
# base folder writes relative to the folder the compiler ran in, and Makefiles run it
# in the folder the tests run in.
configure = cmake -S . -B $(1) $(2) $$([ -f $(1)/CMakeCache.txt ] || [ "$(1)" != "$(RELEASE)" ] || echo -G Ninja) >/dev/null

# A build folder whose cache went missing is configured again whatever the stamp says.
$(RELEASE)/$(CONFIGURED): $(DEPS_STAMP) Makefile
	@$(call configure,$(RELEASE),$(RELEASE_FLAGS))
	@touch $@

$(SANITIZED)/$(CONFIGURED): $(DEPS_STAMP) Makefile
	@$(call configure,$(SANITIZED),$(SANITIZED_FLAGS))
	@touch $@

build-release: $(RELEASE)/$(CONFIGURED)
	@[ -f $(RELEASE)/CMakeCache.txt ] || $(call configure,$(RELEASE),$(RELEASE_FLAGS))
	@set -o pipefail; cmake --build $(RELEASE) -j $(JOBS) $(QUIET)

build-sanitized: $(SANITIZED)/$(CONFIGURED)
	@[ -f $(SANITIZED)/CMakeCache.txt ] || $(call configure,$(SANITIZED),$(SANITIZED_FLAGS))
	@set -o pipefail; cmake --build $(SANITIZED) -j $(JOBS) $(QUIET)

run: build-release
	@$(RELEASE)/bin/kvhost run $(SCENE) $(ARGS)

test: build-release build-sanitized
	@cd $(SANITIZED) && ctest --output-on-failure -j $(JOBS)

bench:
	@./scripts/install-deps.sh --bench
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@build/bench/bin/kv_bench

# make fuzz  runs every libFuzzer target (clang) for FUZZ_SECONDS each, one after another:
#            calc (the interpreter), scan_vs_kept (the kept forms against scanning on
#            random programs), checkdata (control data), command_line (kvhost's command
#            line), scene_text (the scene reader), translation (the gate and the
#            translator); FUZZ_TARGET=name runs that one only, FUZZ_RUNS=n stops each
#            after n inputs instead.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := calc scan_vs_kept checkdata command_line scene_text translation
FUZZ_TARGET  ?= $(FUZZ_TARGETS)
FUZZ_RUNS    ?=
fuzz:
	@./scripts/install-deps.sh --fuzz
	@cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_FUZZ=ON >/dev/null
	@cmake --build build/fuzz --target $(FUZZ_TARGET:%=%_fuzzer) -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGET); do \
	  mkdir -p build/fuzz/corpus-$$t; \
	  if [ $$t = scene_text ] && [ -z "$$(ls -A build/fuzz/corpus-$$t)" ]; then cp examples/*.json build/fuzz/corpus-$$t/; fi; \
	  dict=; [ -f tests/fuzz/$$t.dict ] && dict=-dict=tests/fuzz/$$t.dict; \
	  echo "fuzz: $$t"; \
	  build/fuzz/bin/$${t}_fuzzer $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS)) -max_len=$$( [ $$t = scene_text ] && echo 16384 || echo 4096) -timeout=10 $$dict build/fuzz/corpus-$$t; \
	done

clean:
	rm -rf build

# make reference  rewrites docs/builtins.md, the built-in reference the README links,
#                 from engine/builtins/builtin_reference.cpp.
reference: $(SANITIZED)/$(CONFIGURED)
	@cmake --build $(SANITIZED) -j $(JOBS) --target kv_reference_page
