# make play: build and start the game.   make test: build and run every test.
# Both install the Debian packages they need when they are missing. Every build is a CMake
# preset (cmake --list-presets): this file installs packages and calls the presets.

PLAY_PACKAGES := cmake ninja-build g++ pkg-config libpng-dev zlib1g-dev console-setup-linux \
	libsdl2-dev
TEST_PACKAGES := $(PLAY_PACKAGES) googletest libgtest-dev clang libclang-rt-14-dev clang-format \
	desktop-file-utils appstream groff-base man-db file lintian devscripts dpkg-dev valgrind \
	xvfb xdotool openbox x11-utils libx11-dev libxfixes-dev libxtst-dev libxdamage-dev shellcheck strace clang-tidy
# The screen saver's state for the window's test: xset sets its timeout, the probe reads it.
TEST_PACKAGES += x11-xserver-utils libxss-dev
# Two monitors for the window's test: Xvfb has one RandR output, Xorg's dummy driver many.
TEST_PACKAGES += xserver-xorg-core xserver-xorg-video-dummy
FUZZ_SECONDS ?= 20
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: play build web web-test windows windows-test probe install deb deb-check test unit-tests memcheck \
	fuzz-smoke format-check format shellcheck tidy clean

play: build
	./build/release/zevra $(ARGS)

build:
	@scripts/ensure-packages $(PLAY_PACKAGES)
	cmake --preset release
	cmake --build --preset release

# The web version: the same game, screen and keyboard code compiled to WebAssembly with
# Debian's emscripten, and the page of web/, in dist/web/ (an installable app that plays
# offline after one visit), and dist/zevra.html, the same page as one file to open from disk.
web: build
	@scripts/ensure-packages emscripten
	cmake --preset web
	cmake --build --preset web

# The web version in Debian's Chromium, driven by playwright-core from npm (no browser
# download), compared with the headless runner.
web-test: web
	@scripts/ensure-packages chromium
	@command -v npm >/dev/null || scripts/ensure-packages nodejs npm
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	ctest --preset web -j $(JOBS)

# The Windows build: cross-compiled with Debian's MinGW-w64, SDL2, zlib and libpng built from
# Debian's source packages first; dist/zevra-VERSION-windows-x64.zip.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build \
	dpkg-dev zip
windows: build
	@scripts/ensure-packages $(WINDOWS_PACKAGES)
	scripts/build-windows
	cmake --preset windows
	cmake --build --preset windows

# The Windows build under Debian's Wine (its prefix in the build folder), headless and in a
# window under Xvfb; needs the window test's probe, built alone from the tests' preset.
windows-test: windows probe
	@scripts/ensure-packages wine wine64 xvfb xdotool openbox x11-utils unzip
	ctest --preset windows

probe:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake --preset test
	cmake --build --preset test --target x11_probe

# make install PREFIX=/usr/local (and DESTDIR=... for a staged install).
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix $(PREFIX)

# The Debian package, with the program in /usr/games as Debian keeps games.
deb:
	@scripts/ensure-packages $(PLAY_PACKAGES) dpkg-dev
	cmake --preset deb
	cmake --build --preset deb
	cpack --preset deb

deb-check: deb
	@scripts/ensure-packages $(TEST_PACKAGES)
	ctest --preset deb

# Every stage runs, whatever an earlier one gave: the end lists the ones that failed, and the
# time each took.
TEST_STAGES := format-check shellcheck tidy unit-tests memcheck fuzz-smoke deb-check web-test \
	windows-test
test:
	@failed=""; passed=0; times=""; \
	for stage in $(TEST_STAGES); do \
		started=$$(date +%s); \
		if $(MAKE) --no-print-directory $$stage; then passed=$$((passed + 1)); \
		else failed="$$failed $$stage"; fi; \
		times="$$times $$stage $$(($$(date +%s) - started)) s;"; \
	done; \
	echo "make test: the stages' times:$$times"; \
	count=$$(echo $$failed | wc -w); \
	if [ -n "$$failed" ]; then echo "make test: failed:$$failed"; fi; \
	echo "stages: $$passed passed, $$count failed"; \
	[ -z "$$failed" ]

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors.
unit-tests:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake --preset test
	cmake --build --preset test
	ctest --preset test -j $(JOBS)

memcheck:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake --preset memcheck
	cmake --build --preset memcheck
	ctest --preset memcheck

# A short run of each libFuzzer target over the committed corpus.
fuzz-smoke:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake --preset fuzz
	cmake --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset fuzz

format-check:
	@scripts/ensure-packages clang-format
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp')

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

# Every shell script in the tree, found by its first line (and the sourced *.sh files).
shellcheck:
	@scripts/ensure-packages shellcheck
	shellcheck -x $$(scripts/shell-scripts)

# clang-tidy over src/ with the committed .clang-tidy, from the tests' compile commands.
tidy:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake --preset test
	run-clang-tidy -quiet -p build/test "$(CURDIR)/src/"

clean:
	rm -rf build
