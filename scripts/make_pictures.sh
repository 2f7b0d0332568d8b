#!/bin/sh
# Builds the picture generator and redraws every picture of resources/assets.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/make_pictures.cpp" -o "$tmp/make_pictures" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_pictures" "$root/resources/assets"
