# make play: build and start the game.   make test: build and run every test.
# Both install the Debian packages they need when they are missing.

PLAY_PACKAGES := cmake ninja-build g++ pkg-config libpng-dev zlib1g-dev console-setup-linux \
	libsdl2-dev
TEST_PACKAGES := $(PLAY_PACKAGES) googletest libgtest-dev clang libclang-rt-14-dev clang-format \
	desktop-file-utils appstream groff-base man-db file lintian dpkg-dev valgrind \
	xvfb xdotool openbox libx11-dev strace
FUZZ_SECONDS ?= 20
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: play build web web-test windows windows-test install deb deb-check test unit-tests memcheck \
	fuzz-smoke format-check format clean

play: build
	./build/release/zevra $(ARGS)

build:
	@scripts/ensure-packages $(PLAY_PACKAGES)
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEVRA_TESTS=OFF
	cmake --build build/release

# The web version: the same game, screen and keyboard code compiled to WebAssembly with
# Debian's emscripten, and a page of our own, in dist/web/ (an installable app that plays
# offline after one visit), and dist/zevra.html, the same page as one file to open from disk.
WEB_SOURCES := $(wildcard src/core/*.cpp src/graphics/*.cpp) src/platform/console.cpp \
	src/platform/keys.cpp src/platform/number_parser.cpp src/platform/presenter.cpp src/presenters/presentation.cpp \
	src/platform/screen.cpp src/presenters/web_presenter.cpp src/web_main.cpp
WEB_FLAGS := -std=c++20 -O2 -Isrc -Wall -Wextra -Werror -fexceptions -sASYNCIFY \
	-sEXPORTED_FUNCTIONS=_main,_zevraKey,_zevraClick,_zevraScreenText,_zevraScreenPixels,_zevraScreenPalette \
	-sEXPORTED_RUNTIME_METHODS=UTF8ToString -sENVIRONMENT=web -sINITIAL_MEMORY=16MB
WEB_ICONS := build/release/packaging/board.png
web: build
	@scripts/ensure-packages emscripten
	mkdir -p dist/web build/web-single
	NODE_PATH=/usr/share/nodejs em++ $(WEB_FLAGS) $(WEB_SOURCES) \
	  build/release/generated/font_glyphs.cpp -o dist/web/zevra.js
	cp web/index.html web/manifest.webmanifest dist/web/
	sed 's/@VERSION@/$(shell git describe --always --dirty 2>/dev/null || echo 0)-'"$$(cat dist/web/zevra.js dist/web/zevra.wasm | cksum | cut -d' ' -f1)"'/' web/sw.js > dist/web/sw.js
	cp build/release/packaging/icons/32x32/zevra.png dist/web/favicon.png
	build/release/packaging/make_icon $(WEB_ICONS) 192 dist/web/icon-192.png
	build/release/packaging/make_icon $(WEB_ICONS) 512 dist/web/icon-512.png
	NODE_PATH=/usr/share/nodejs em++ $(WEB_FLAGS) -sSINGLE_FILE=1 $(WEB_SOURCES) \
	  build/release/generated/font_glyphs.cpp -o build/web-single/zevra.js
	node tools/inline-page.mjs web/index.html build/web-single/zevra.js dist/web/favicon.png \
	  dist/zevra.html

# The web version in Debian's Chromium, driven by playwright-core from npm (no browser
# download), compared with the headless runner.
web-test: web
	@scripts/ensure-packages chromium
	@command -v npm >/dev/null || scripts/ensure-packages nodejs npm
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/web_test.mjs build/release/zevra dist/web build/web-screenshot.png \
	  build/web-phone.png

# The Windows build: cross-compiled with Debian's MinGW-w64, SDL2, zlib and libpng built from
# Debian's source packages; dist/zevra-VERSION-windows-x64.zip.
VERSION := $(shell grep -m 1 -o 'zevra VERSION [0-9.]*' CMakeLists.txt | cut -d ' ' -f 3)
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build \
	dpkg-dev zip
windows: build
	@scripts/ensure-packages $(WINDOWS_PACKAGES)
	scripts/build-windows $(VERSION)

# The Windows build under Debian's Wine (its prefix in the build folder), headless and in a
# window under Xvfb; needs the window test's probe from the unit tests' build.
windows-test: windows unit-tests
	@scripts/ensure-packages wine wine64 xvfb xdotool openbox unzip
	tests/windows/windows_test.sh dist/zevra-$(VERSION)-windows-x64.zip build/release/zevra \
	  build/test/tests/x11_probe build/windows/wineprefix

# make install PREFIX=/usr/local (and DESTDIR=... for a staged install).
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix $(PREFIX)

# The Debian package, with the program in /usr/games as Debian keeps games.
deb:
	@scripts/ensure-packages $(PLAY_PACKAGES) dpkg-dev
	cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEVRA_TESTS=OFF \
	  -DZEVRA_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games -DZEVRA_WINDOW_MODULE_INSTALL_DIR=lib/games/zevra
	cmake --build build/deb
	rm -f build/deb/packages/zevra_*.deb
	cd build/deb && cpack -G DEB -B packages

deb-check: deb
	@scripts/ensure-packages $(TEST_PACKAGES)
	packaging/check-deb build/deb/packages/zevra_*.deb

test: unit-tests memcheck fuzz-smoke deb-check web-test windows-test format-check

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors.
unit-tests:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVRA_SANITIZE=ON -DZEVRA_WERROR=ON
	cmake --build build/test
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

# The scenario tests again, unsanitized, under valgrind's memcheck; and the memory limits, which
# only the unsanitized program can be run under.
SCENARIOS := GameFlow.*:Turn.*:EndGame.*:TypeAhead.*:FirstBoard.*:BoardPictureTest.*:CliTest.NoMemoryLimitEndsInAnAbort
memcheck:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake -S . -B build/memcheck -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVRA_WERROR=ON \
	  -DZEVRA_BENCH=OFF
	cmake --build build/memcheck --target zevra_tests
	valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
	  build/memcheck/tests/zevra_tests --gtest_filter='$(SCENARIOS)' --gtest_brief=1

# A short run of each libFuzzer target over the committed corpus.
fuzz-smoke:
	@scripts/ensure-packages $(TEST_PACKAGES)
	CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEVRA_FUZZ=ON -DZEVRA_TESTS=OFF -DZEVRA_WERROR=ON
	cmake --build build/fuzz
	fuzz/run $(FUZZ_SECONDS)

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp')

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf build
