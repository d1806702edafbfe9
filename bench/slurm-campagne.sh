#!/bin/bash
# A campaign spread over a Slurm cluster as a job array: task K of N runs the
# (instance, seed) pairs of rank K modulo N, on the cores Slurm gives it, into
# its own JSON-lines file, resultats/tranche-K.jsonl, and its table into
# resultats/tranche-K.tableau. A task that is requeued or submitted again
# goes on from its file (--resume): submitting the same array again makes
# only the pairs missing from the files. Once every task has ended:
#
#     build/release/vrp --merge resultats/tranche-*.jsonl
#
# Submit from a folder that every node sees and that holds build/release/vrp
# and bench/ (a checkout built with `make run`, or a copy of the two); the
# instance paths are read from there:
#
#     sbatch --array=0-15 --cpus-per-task=8 bench/slurm-campagne.sh 1-3 ../shared/cvrplib-sets/X/*.vrp
#
# Without --cpus-per-task a task has one core. The task's progress lines,
# Slurm's messages and the script's go to slurm-JOB_TASK.out in that folder:
# Slurm opens its output file before the script runs, so it cannot lie in a
# folder the script makes.
#SBATCH --job-name=vrp-campagne
#SBATCH --time=24:00:00
#SBATCH --requeue
set -euo pipefail
graines=${1:?graines, par exemple 1-3}
shift
id=${SLURM_ARRAY_TASK_ID:?à lancer par sbatch --array}
n=${SLURM_ARRAY_TASK_COUNT:?à lancer par sbatch --array}
# The tasks are numbered from the array's first index, which must run on
# without gaps (--array=0-15 or 1-16, not 0-15:2).
k=$((id - SLURM_ARRAY_TASK_MIN))
if [ $((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1)) -ne "$n" ]; then
    echo "slurm-campagne.sh : le tableau de tâches doit être continu (--array=0-$((n - 1)))" >&2
    exit 2
fi
mkdir -p resultats/sol
status=0
build/release/vrp --seeds "$graines" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" --resume --progress \
    --json-lines "resultats/tranche-$k.jsonl" --sol resultats/sol "$@" >"resultats/tranche-$k.tableau" || status=$?
# 3: some instances were refused; the table says which and why.
[ $status -eq 0 ] || [ $status -eq 3 ]
