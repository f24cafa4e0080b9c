# Homeward: top-level commands. Every target first makes sure the Debian packages are there.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
ASAN := build/asan

.PHONY: all deps build run test test-asan bench fuzz clean format web serve-web

all: build

deps:
	@scripts/install-deps --check >/dev/null 2>&1 || scripts/install-deps

$(RELEASE)/CMakeCache.txt: | deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DHOMEWARD_SANITIZE=ON -DHOMEWARD_BENCH=OFF

# Everything: the game, the room service, the tests and (when configured) the benchmarks.
build: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

# The game alone, then started: make run ARGS="--play vsai".
run: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS) --target homeward
	$(RELEASE)/homeward $(ARGS)

# The suite, with the browser test on the web build (made first, so that the tests do not share
# the machine with its compiler).
test: build web
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The benchmarks alone (switched on in the build folder if it was configured without them).
bench: deps $(RELEASE)/CMakeCache.txt
	cmake -S . -B $(RELEASE) -DHOMEWARD_BENCH=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target benchmarks
	@for b in $(RELEASE)/bench/*_bench; do echo "== $$b"; $$b; done

# The message decoder of the room service and the portal bridge's answer callbacks under libFuzzer,
# FUZZ_SECONDS each (clang only).
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps --fuzz --check >/dev/null 2>&1 || scripts/install-deps --fuzz
	mkdir -p $(FUZZ)/corpus
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DMSGPACK_NO_BOOST -Isrc \
		fuzz/wire_decode_fuzz.cpp src/platform/net/wire.cpp -o $(FUZZ)/wire_decode_fuzz
	$(FUZZ)/wire_decode_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=70000 -print_final_stats=1 \
		$(FUZZ)/corpus fuzz/corpus
	$(MAKE) --no-print-directory -j $(JOBS) $(FUZZ)/portal_callback_fuzz
	mkdir -p $(FUZZ)/portal_corpus
	$(FUZZ)/portal_callback_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 \
		$(FUZZ)/portal_corpus fuzz/portal_corpus

# The portal bridge's answer callbacks, built object by object. clang 14 cannot place the function
# sanitizer's prologue data in split coroutines, so that one check is left out.
PORTAL_FUZZ_SRCS := $(wildcard src/platform/*.cpp) src/portal/korvo.cpp src/portal/korvo_operations.cpp \
	src/portal/redaction.cpp src/portal/request_data.cpp fuzz/portal_callback_fuzz.cpp
PORTAL_FUZZ_OBJS := $(patsubst %.cpp,$(FUZZ)/portal/%.o,$(PORTAL_FUZZ_SRCS))
$(FUZZ)/portal/%.o: %.cpp
	@mkdir -p $(dir $@)
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function \
		-Isrc -DHOMEWARD_VERSION='"fuzz"' -MMD -MP -c $< -o $@
$(FUZZ)/portal_callback_fuzz: $(PORTAL_FUZZ_OBJS)
	clang++ -fsanitize=fuzzer,address,undefined $^ -lsqlite3 -ljpeg -o $@
-include $(PORTAL_FUZZ_OBJS:.o=.d)

# The game in the browser: build/web/ holds the page, its script, the WebAssembly and the fonts.
# Debian's emcc needs acorn from Debian's node modules for its optimiser.
WEB := build/web
WEB_OBJ := build/web-obj
WEB_PORT ?= 8080
EMENV := NODE_PATH=/usr/share/nodejs
web: deps
	@test -f $(WEB_OBJ)/CMakeCache.txt || \
		$(EMENV) emcmake cmake -S web -B $(WEB_OBJ) -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(EMENV) cmake --build $(WEB_OBJ) -j $(JOBS)

# Serves the web build on loopback: open http://127.0.0.1:$(WEB_PORT)/?play=vsai (the game) or
# /portal.html (the game on the stand-in portal)
serve-web: web
	@echo "Homeward in the browser: http://127.0.0.1:$(WEB_PORT)/index.html?play=vsai&players=2"
	@echo "On the stand-in portal:  http://127.0.0.1:$(WEB_PORT)/portal.html"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB) $(WEB_PORT)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
