#!/usr/bin/env bash
# Builds a fuzz target of an instance reader with libFuzzer and the address and
# undefined-behaviour sanitizers, then fuzzes it for a given time.
#
#   tests/fuzz/fuzz.sh natif|cvrplib [SECONDS] [WORKERS]
#
# SECONDS defaults to 60, WORKERS (parallel fuzzing processes) to 1. The build,
# the growing corpus and any crashing input go to $VRP_FUZZ_DIR (default
# build-fuzz/ at the top of the checkout); the committed seeds under
# tests/fuzz/corpus_<target>/ are only read. An input that crashes is written
# to $VRP_FUZZ_DIR/trouvailles_<target>/ and the script exits non-zero.
# Inputs grow up to $VRP_FUZZ_MAX_LEN bytes (default 65536, past the lexer's
# 4096-byte line bound); each one is also read as the start of a stream that
# repeats its last byte (tests/fuzz/regle_lecture.h), for long runs of blanks,
# digits or letters. libFuzzer lets inputs grow slowly; VRP_FUZZ_LEN_CONTROL=0
# makes it try inputs of any length up to the bound from the start.
# Needs clang++ with its libFuzzer runtime (Debian: clang, libclang-rt-dev).
set -euo pipefail

cible="${1:-}"
duree="${2:-60}"
ouvriers="${3:-1}"
case "$cible" in
  natif | cvrplib) ;;
  *) echo "usage: $0 natif|cvrplib [SECONDS] [WORKERS]" >&2; exit 2 ;;
esac

racine="$(cd "$(dirname "$0")/../.." && pwd)"
dossier="${VRP_FUZZ_DIR:-$racine/build-fuzz}"
cxx="${CXX_FUZZ:-clang++}"
mkdir -p "$dossier/corpus_$cible" "$dossier/trouvailles_$cible"

binaire="$dossier/fuzz_$cible"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I "$racine/src" -I "$racine/tests/fuzz")
"$cxx" "${flags[@]}" "$racine/tests/fuzz/fuzz_$cible.cpp" "$racine"/src/model/*.cpp \
  "$racine"/src/formats/{lecture,natif,cvrplib,chargement}.cpp -o "$binaire"

options=(-max_total_time="$duree" -max_len="${VRP_FUZZ_MAX_LEN:-65536}"
         -len_control="${VRP_FUZZ_LEN_CONTROL:-100}" -timeout=10 -rss_limit_mb=2048
         -artifact_prefix="$dossier/trouvailles_$cible/" -print_final_stats=1)
if [ "$cible" = cvrplib ]; then options+=(-dict="$racine/tests/fuzz/cvrplib.dict"); fi
if [ "$ouvriers" -gt 1 ]; then options+=(-fork="$ouvriers" -ignore_crashes=0); fi

# The first directory receives the new inputs; the committed seeds are read only.
exec "$binaire" "${options[@]}" "$dossier/corpus_$cible" "$racine/tests/fuzz/corpus_$cible"
