#!/usr/bin/env bash
# The solver built with the plain kernels (candidate copied, re-evaluated from
# scratch, compared) must print exactly the text of the fast build, the times
# aside, for the same seed: on a small instance and on a generated asymmetric
# one of 60 customers.
# Usage: noyaux_simples.sh SOURCE_DIR FAST_BINARY GENERATOR WORK_DIR
set -euo pipefail
source_dir=$1 rapide=$2 generateur=$3 dossier=$4
mkdir -p "$dossier"
cmake -S "$source_dir" -B "$dossier/build" -DCMAKE_BUILD_TYPE=Release -DVRP_PLAIN_KERNELS=ON -DVRP_TESTS=OFF >/dev/null
cmake --build "$dossier/build" --target vrp -j "$(nproc)" >/dev/null
simple="$dossier/build/vrp"

"$generateur" --graine 7 --clients 12 --sortie "$dossier/petite.txt"
"$generateur" --graine 60 --clients 60 --asymetrie 40 --par-tournee 4 --sortie "$dossier/asym60.txt"

sans_heures() { grep -v -e '^Exécution ' -e '^Compilation ' -e 'a donc été exécuté'; }
echec=0
for cas in "petite.txt 3" "asym60.txt 2"; do
  set -- $cas
  "$rapide" --seed "$2" "$dossier/$1" | sans_heures > "$dossier/$1.rapide"
  "$simple" --seed "$2" "$dossier/$1" | sans_heures > "$dossier/$1.simple"
  if cmp -s "$dossier/$1.rapide" "$dossier/$1.simple"; then
    echo "même texte : $1 (graine $2, $(wc -l < "$dossier/$1.rapide") lignes)"
  else
    echo "TEXTES DIFFÉRENTS : $1 (graine $2)"; diff "$dossier/$1.rapide" "$dossier/$1.simple" | head -20; echec=1
  fi
done
exit $echec
