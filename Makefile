# Quillara desktop — the two everyday commands are `make run` and `make test`.
SHELL := /bin/bash
.DEFAULT_GOAL := run

BUILD ?= build
JOBS ?= $(shell nproc)
PORT ?= 8787
DATA ?=
# The backend the desktop host is built for: its content policy admits it and
# it hands it to the client, so the server port and the window always agree.
PLATFORM_ORIGIN ?= http://127.0.0.1:$(PORT)

.PHONY: run test build setup web configure package test-cpp test-web test-e2e lint bench clean

setup:
	@scripts/setup.sh

web: setup
	cd web && npx ng build --configuration production

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUILLARA_PLATFORM_ORIGIN=$(PLATFORM_ORIGIN) >/dev/null

build: web configure
	cmake --build $(BUILD) -j $(JOBS)

# The Linux installer (build/package/Quillara-linux-amd64.deb), which the
# reference server offers on its download page.
package: build
	cd $(BUILD) && cpack -G DEB >/dev/null && ls -l package/*.deb

# Start the reference server with demo data, then the desktop window; the
# server stops when the window closes.
run: package
	@scripts/run.sh "$(BUILD)" "$(PORT)" "$(DATA)"

# Sets up, builds and packages, then runs every suite; each one's duration is printed.
test:
	@scripts/test.sh --build "$(BUILD)"

test-cpp:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-web:
	cd web && npx ng test --watch=false

test-e2e:
	cd web && node e2e/run.mjs

lint: setup configure
	@scripts/lint.sh "$(BUILD)"

bench: build
	@scripts/bench.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) web/dist web/.angular
