#!/bin/bash
# A campaign spread over a Slurm cluster as a job array: task K of N runs the
# (instance, seed) pairs of rank K modulo N, on the cores Slurm gives it, into
# its own JSON-lines file. A task that is requeued or started again goes on
# from its file (--resume). Once every task has ended:
#
#     build/release/vrp --merge resultats/tranche-*.jsonl
#
# Submit from the top of a checkout built with `make run`, on a file system
# that every node sees:
#
#     sbatch --array=0-15 bench/slurm-campagne.sh 1-3 ../shared/cvrplib-sets/X/*.vrp
#
#SBATCH --job-name=vrp-campagne
#SBATCH --cpus-per-task=8
#SBATCH --time=24:00:00
#SBATCH --requeue
#SBATCH --output=resultats/tranche-%a.tableau
set -euo pipefail
graines=${1:?graines, par exemple 1-3}
shift
k=${SLURM_ARRAY_TASK_ID:?à lancer par sbatch --array}
n=${SLURM_ARRAY_TASK_COUNT:-$((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1))}
mkdir -p resultats/sol
status=0
build/release/vrp --seeds "$graines" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" --resume --quiet \
    --json-lines "resultats/tranche-$k.jsonl" --sol resultats/sol "$@" || status=$?
# 3: some instances were refused; the table says which and why.
[ $status -eq 0 ] || [ $status -eq 3 ]
