#!/bin/bash
# The quality campaign over the public CVRPLIB families, in one batch of the
# solver (see bench/README.md, "quality.md"), each instance on the convention
# of its best known cost (--distances auto: unrounded distances for CMT, Golden
# and Taillard). It can be stopped at any time and run again with the same
# arguments: it goes on from its JSON lines.
#
#   bench/campagne.sh petite SEEDS JOBS [MAX]   every accepted instance of at most 258 customers
#                                               (or MAX: more seeds first where runs are short)
#   bench/campagne.sh grande SEEDS JOBS         the larger X, Golden and Taillard instances, 600 s each
#
# Environment: VRP (the solver, build/release/vrp), VRP_CVRPLIB_SETS (the
# folder of the families, ../shared/cvrplib-sets), VRP_CAMPAGNE (where the
# records, solutions and load samples go, build/campagne). Run from anywhere;
# the instance paths of the records are relative to the top of the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
taille=${1:?petite ou grande}
graines=${2:?graines, par exemple 1 ou 1-3}
travaux=${3:?exécutions à la fois}
plafond=${4:-258}
vrp=${VRP:-build/release/vrp}
sets=${VRP_CVRPLIB_SETS:-../shared/cvrplib-sets}
sortie=${VRP_CAMPAGNE:-build/campagne}
mkdir -p "$sortie"

clients() { echo $(($(grep -m1 '^DIMENSION' "$1" | tr -dc 0-9) - 1)); }

instances=()
case $taille in
petite)
    for famille in A B E F M P CMT Golden tai X; do
        for f in "$sets/$famille"/*.vrp; do
            [ "$(clients "$f")" -le "$plafond" ] && instances+=("$f")
        done
    done
    options=(--distances auto) ;;
grande)
    for famille in X Golden tai; do
        for f in "$sets/$famille"/*.vrp; do
            [ "$(clients "$f")" -gt 258 ] && instances+=("$f")
        done
    done
    options=(--distances auto --time-limit 600) ;;
*) echo "petite ou grande" >&2; exit 2 ;;
esac

enregistrements="$sortie/$taille.jsonl"
reprise=()
[ -e "$enregistrements" ] && reprise=(--resume)

# The load of the machine, once a minute, while the batch runs.
(while sleep 60; do echo "$(date -u +%FT%TZ) $(cut -d' ' -f1-3 /proc/loadavg)"; done) >>"$sortie/$taille.charge" &
echantillons=$!
trap 'kill $echantillons' EXIT
# The command as typed from the checkout, for the tables' headers; the solver's path is said apart.
echo "$(date -u +%FT%TZ) $(cut -d' ' -f1-3 /proc/loadavg) début : bench/campagne.sh $* (vrp --seeds $graines" \
    "--jobs $travaux ${options[*]})" >>"$sortie/$taille.charge"
status=0
"$vrp" --seeds "$graines" --jobs "$travaux" "${options[@]}" --sol "$sortie/sol-$taille" \
    --json-lines "$enregistrements" "${reprise[@]}" "${instances[@]}" >>"$sortie/$taille.tableau" || status=$?
echo "$(date -u +%FT%TZ) $(cut -d' ' -f1-3 /proc/loadavg) fin, statut $status" >>"$sortie/$taille.charge"
# 3: some instances are refused, which the table says.
[ $status -eq 0 ] || [ $status -eq 3 ]
