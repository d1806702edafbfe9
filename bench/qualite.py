#!/usr/bin/env python3
"""Solution quality on the public instances.

Runs the solver with seeds 1, 2 and 3 on every instance of the public folder
(VRP_CVRPLIB, else the copy in instances/cvrplib) that the loader
accepts, checks every solution with the checker, compares the costs with the
best known ones and writes bench/results/quality.md. See bench/README.md.
"""

import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
from run_bench import RACINE, RESULTATS, construire, cout_solution, dossier_cvrplib, entete_machine, machine

GRAINES = [1, 2, 3]
MAXCLIENTS = 258  # default bound of the table: three seeds of a larger instance take hours


def clients_vrp(chemin):
    m = re.search(r"DIMENSION\s*:\s*(\d+)", chemin.read_text())
    if not m:
        raise ValueError(f"{chemin}: pas de DIMENSION")
    return int(m.group(1)) - 1


def une_execution(build, instance, graine, travail):
    sol = travail / f"{instance.stem}_{graine}.sol"
    debut = time.monotonic()
    r = subprocess.run([build / "vrp", "--seed", str(graine), "--sol", sol, instance],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    duree = time.monotonic() - debut
    if r.returncode != 0:
        raise RuntimeError(f"vrp --seed {graine} {instance} : statut {r.returncode}\n{r.stderr[-1000:]}")
    v = subprocess.run([build / "verifier", instance, sol], capture_output=True, text=True)
    if v.returncode != 0:
        raise RuntimeError(f"le vérificateur refuse {sol} (statut {v.returncode}) :\n{v.stdout}{v.stderr}")
    cout = cout_solution(sol)
    # The checker recomputes the cost from the routes: it must be the one written.
    if f"coût {cout}" not in v.stdout:
        raise RuntimeError(f"{sol} : le coût écrit {cout} n'est pas celui du vérificateur : {v.stdout.strip()}")
    return cout, duree


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=RACINE / "build-bench", type=Path, help="build folder of the solver")
    p.add_argument("--jobs", default=4, type=int, help="runs at once (4)")
    p.add_argument("--max-clients", default=MAXCLIENTS, type=int,
                   help=f"largest instance run, in customers ({MAXCLIENTS})")
    p.add_argument("--no-build", action="store_true", help="use the binaries already built")
    a = p.parse_args()

    if not a.no_build:
        print("construction…", flush=True)
        construire(a.build, [], ["vrp", "verifier"], a.jobs)
    dossier = dossier_cvrplib()
    fichiers = sorted(dossier.glob("*.vrp"))
    if not fichiers:
        sys.exit(f"aucune instance .vrp dans {dossier} (VRP_CVRPLIB)")
    travail = a.build / "qualite-runs"
    travail.mkdir(parents=True, exist_ok=True)

    instances, notes = [], []
    for f in fichiers:
        n = clients_vrp(f)
        meilleur = f.with_suffix(".sol")
        if n > a.max_clients:
            notes.append(f"{f.stem}: {n} customers, above --max-clients {a.max_clients}, skipped")
        elif not meilleur.exists():
            notes.append(f"{f.stem}: no {meilleur.name} beside it, skipped")
        else:
            instances.append((f, n, cout_solution(meilleur)))

    m = machine()
    taches = [(f, g) for f, n, _ in sorted(instances, key=lambda i: -i[1]) for g in GRAINES]
    print(f"{len(taches)} exécutions, {a.jobs} à la fois…", flush=True)
    resultats = {}
    debut = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futurs = {pool.submit(une_execution, a.build, f, g, travail): (f, g) for f, g in taches}
        for futur in concurrent.futures.as_completed(futurs):
            f, g = futurs[futur]
            try:
                resultats[(f, g)] = futur.result()
            except Exception as e:  # every failure stops the script, loudly
                for autre in futurs:
                    autre.cancel()
                sys.exit(f"ÉCHEC : {e}")
            print(f"  {f.stem} graine {g} : {resultats[(f, g)][0]} en {resultats[(f, g)][1]:.1f} s", flush=True)
    mur = time.monotonic() - debut

    lignes = ["# Solution quality on the public instances", "", *entete_machine(m),
              f"- every instance of `{dossier.name}/` with at most {a.max_clients} customers, seeds "
              f"{', '.join(map(str, GRAINES))}, `vrp --seed S --sol F`, every solution accepted by `verifier` "
              f"(which recomputes its cost); {a.jobs} runs at once, {mur / 60:.1f} min of wall time in all", ""]
    for note in notes:
        lignes.append(f"- {note}")
    if notes:
        lignes.append("")
    lignes += ["| instance | customers | best known | our best | our mean | gap of best (%) | gap of mean (%) | "
               "mean time (s) |", "|---|---:|---:|---:|---:|---:|---:|---:|"]
    ecarts_meilleur, ecarts_moyen = [], []
    for f, n, bks in sorted(instances, key=lambda i: (i[1], i[0].stem)):
        couts = [resultats[(f, g)][0] for g in GRAINES]
        temps = [resultats[(f, g)][1] for g in GRAINES]
        meilleur, moyen = min(couts), statistics.mean(couts)
        em, emoy = 100 * (meilleur - bks) / bks, 100 * (moyen - bks) / bks
        ecarts_meilleur.append(em)
        ecarts_moyen.append(emoy)
        lignes.append(f"| {f.stem} | {n} | {bks} | {meilleur} | {moyen:.1f} | {em:.2f} | {emoy:.2f} | "
                      f"{statistics.mean(temps):.1f} |")
    lignes += [f"| **mean over {len(instances)} instances** | | | | | **{statistics.mean(ecarts_meilleur):.2f}** | "
               f"**{statistics.mean(ecarts_moyen):.2f}** | |", "",
               "Columns: best known: the cost on the last line of the `.sol` file beside the instance; our best "
               "and our mean: over the three seeds; gap: (ours - best known) / best known; mean time: wall time "
               "of one run, with other runs beside it.", ""]
    RESULTATS.mkdir(parents=True, exist_ok=True)
    (RESULTATS / "quality.md").write_text("\n".join(lignes))
    print(f"écrit : {RESULTATS / 'quality.md'} (écart moyen du meilleur {statistics.mean(ecarts_meilleur):.2f} %)")


if __name__ == "__main__":
    main()
