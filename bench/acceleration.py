#!/usr/bin/env python3
"""Speed-up of a batch: four seeds of one instance in one process, with
--jobs 4 and with --jobs 1, against the same four runs made one after another
as separate processes (`vrp --seed S`). The three are measured in turn,
--repeat times, so that a change of the machine's load falls on all of them;
the median of each is kept. Writes bench/results/acceleration.md. The machine
needs four free cores for --jobs 4 to reach its ideal 4x (at least 2.5x is
expected); the load average is written beside the figures.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
from run_bench import RACINE, RESULTATS, entete_machine, machine


def chrono(commandes):
    debut = time.monotonic()
    for c in commandes:
        subprocess.run(c, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - debut


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--vrp", default=RACINE / "build" / "release" / "vrp", type=Path)
    p.add_argument("--instance", default=RACINE / "instances" / "cvrplib" / "X-n101-k25.vrp", type=Path)
    p.add_argument("--seeds", default="1-4")
    p.add_argument("--repeat", default=3, type=int)
    a = p.parse_args()

    premiere, derniere = map(int, a.seeds.split("-"))
    graines = list(range(premiere, derniere + 1))
    instance = os.path.relpath(a.instance, RACINE)
    seules = [[a.vrp, "--seed", str(g), "--quiet", instance] for g in graines]
    lot = lambda j: [[a.vrp, "--seeds", a.seeds, "--jobs", str(j), "--quiet", instance]]
    mesures = {"seules": [], "jobs1": [], "jobs4": []}
    charges = [os.getloadavg()[0]]
    m = machine()
    os.chdir(RACINE)
    for r in range(a.repeat):
        mesures["seules"].append(chrono(seules))
        mesures["jobs1"].append(chrono(lot(1)))
        mesures["jobs4"].append(chrono(lot(4)))
        charges.append(os.getloadavg()[0])
        print(f"  {r + 1}/{a.repeat} : " + ", ".join(f"{k} {v[-1]:.1f} s" for k, v in mesures.items()), flush=True)
    med = {k: statistics.median(v) for k, v in mesures.items()}
    lignes = ["# Speed-up of a batch", "", *entete_machine(m),
              f"- load average (1 min) during the measures: {min(charges):.1f} to {max(charges):.1f}",
              f"- {len(graines)} seeds ({a.seeds}) of `{instance}`, each way measured {a.repeat} times in turn; "
              "medians", "",
              "| how | wall time (s) | speed-up over one after another |", "|---|---:|---:|",
              f"| `vrp --seed S` four times, one after another | {med['seules']:.1f} | 1.00 |",
              f"| `vrp --seeds {a.seeds} --jobs 1` | {med['jobs1']:.1f} | {med['seules'] / med['jobs1']:.2f} |",
              f"| `vrp --seeds {a.seeds} --jobs 4` | {med['jobs4']:.1f} | {med['seules'] / med['jobs4']:.2f} |", "",
              f"--jobs 4 over --jobs 1: **{med['jobs1'] / med['jobs4']:.2f}x**.", "",
              "All measures (s): " + "; ".join(f"{k} " + ", ".join(f"{x:.1f}" for x in v) for k, v in mesures.items()),
              ""]
    RESULTATS.mkdir(parents=True, exist_ok=True)
    (RESULTATS / "acceleration.md").write_text("\n".join(lignes))
    print("\n".join(lignes))


if __name__ == "__main__":
    main()
