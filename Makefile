BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# WERROR=ON fails the build on a compiler warning (CI sets it).
WERROR ?= OFF
# make sanitize: the whole suite under ASan (leaks included) and UBSan, built
# with clang apart; a compiler warning fails it, so clang holds the tree to
# the same warning-free build as GCC.
SANITIZE_DIR ?= build-sanitize
# make fuzz: each harness runs this many seconds.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# make tsan: the climatology tests (the threaded SIG compile) under ThreadSanitizer.
TSAN_DIR ?= build-tsan

.PHONY: all deps configure build run test soak bench sanitize tsan fuzz headers clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/vantrel

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The random orders of writers of a set of files, every one of them (make
# test and CI run a fixed sample).
soak: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen VANTREL_SOAK=1 \
	  tests/test_platform_file --gtest_brief=1 --gtest_filter='WholeFileSetOrders.*'

bench: build
	@for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

sanitize:
	@tools/install-deps --clang
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVANTREL_SANITIZE=ON -DVANTREL_WERROR=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

tsan:
	@tools/install-deps --clang
	@CC=clang CXX=clang++ cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVANTREL_TSAN=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target test_climatology vantrel_master
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tools/tsan.supp \
	  tests/test_climatology

fuzz:
	@tools/install-deps --clang
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DVANTREL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_harnesses
	@tools/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

headers: deps
	@JOBS=$(JOBS) LOG_DIR=$(BUILD_DIR)/check-headers tools/check-headers

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(TSAN_DIR)
