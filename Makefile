# Two entry points: `make run` and `make test`. Both install what is missing (Debian 12, as root),
# configure and build; then start the program or run the whole test suite. `make test-clang` runs
# the same suite built with clang.
BUILD ?= build
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc)
PACKAGES = cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libsqlite3-dev libjpeg62-turbo-dev \
           libgtest-dev libbenchmark-dev fonts-liberation qt6-image-formats-plugins \
           libjpeg-turbo-progs xvfb xauth \
           qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools

.PHONY: run test test-clang build deps clean

run: build
	$(BUILD)/bin/eyk

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite built with clang in a folder of its own: code the two compilers read differently shows.
test-clang:
	$(MAKE) deps PACKAGES="$(PACKAGES) clang"
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" != 0 ]; then echo "Run as root to install the packages above."; exit 1; fi; \
	  export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get install -y -qq $$missing; \
	fi

clean:
	rm -rf $(BUILD) $(CLANG_BUILD)
