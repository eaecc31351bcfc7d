#!/bin/sh
# Writes the module's bytes as a script (window.orchardineWasm, base64): the headless page
# (?sim=) loads it to compile the module synchronously, before the page's load event.
# Usage: embed_wasm.sh MODULE.wasm OUT.js
set -eu
{
  printf 'window.orchardineWasm = "'
  base64 -w0 "$1"
  printf '";\n'
} > "$2.part"
mv "$2.part" "$2"
