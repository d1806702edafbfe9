#!/usr/bin/env python3
"""Run timings of the whole solver, their table and their plot.

Builds the solver and its twin with the plain kernels (vrp-simple, for the ratios), runs them
with one fixed seed on the default instance, on public instances and on
generated ones, then the Google Benchmark kernels, and writes
bench/results/runs.md and bench/results/temps.svg. See bench/README.md.
"""

import argparse
import concurrent.futures
import datetime
import json
import math
import os
import platform
import re
import subprocess
import sys
import time
from pathlib import Path

RACINE = Path(__file__).resolve().parent.parent
RESULTATS = RACINE / "bench" / "results"
INSTANCE_DEFAUT = RACINE / "instances" / "plus de 200 villes" / "VRP_DLP_18.txt"
PUBLIQUES = ["X-n101-k25", "X-n157-k13", "X-n209-k16"]
TAILLES_GENEREES = [25, 50, 100, 150, 200, 258]
# The recipe of the default instance, at other sizes; the seed is the size.
RECETTE = ["--depot", "centre", "--placement", "mixte", "--demandes", "uniformes", "--par-tournee", "10"]
ETAPES = ["tours géants", "production VRP", "1er cycle", "2ème cycle", "total"]


def dossier_cvrplib():
    """The public instances: VRP_CVRPLIB when set, else the copy in instances/cvrplib."""
    return Path(os.environ.get("VRP_CVRPLIB") or RACINE / "instances" / "cvrplib")


def executer(commande, **options):
    """Runs a command, stops the script with its output if it fails."""
    r = subprocess.run(commande, capture_output=True, text=True, **options)
    if r.returncode != 0:
        sys.exit(f"échec ({r.returncode}) : {' '.join(map(str, commande))}\n{r.stdout[-2000:]}{r.stderr[-2000:]}")
    return r


def construire(dossier, options, cibles, jobs):
    executer(["cmake", "-S", RACINE, "-B", dossier, "-DCMAKE_BUILD_TYPE=Release", *options])
    executer(["cmake", "--build", dossier, "-j", str(jobs), "--target", *cibles])


def machine():
    modele = "?"
    try:
        for ligne in Path("/proc/cpuinfo").read_text().splitlines():
            if ligne.startswith("model name"):
                modele = ligne.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    charge = " ".join(f"{x:.2f}" for x in os.getloadavg())
    commit = subprocess.run(["git", "-C", RACINE, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    sale = subprocess.run(["git", "-C", RACINE, "status", "--porcelain", "--untracked-files=no"],
                          capture_output=True, text=True)
    version = commit.stdout.strip() or "?"
    if sale.stdout.strip():
        version += " (with uncommitted changes)"
    return {
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "nproc": os.cpu_count(),
        "cpu": modele,
        "charge": charge,
        "systeme": f"{platform.system()} {platform.release()}",
        "commit": version,
    }


def entete_machine(m):
    return [
        f"- date: {m['date']}",
        f"- machine: {m['nproc']} logical CPUs (nproc), {m['cpu']}, {m['systeme']}",
        f"- load average when the runs started: {m['charge']} (the machine is shared)",
        f"- code: commit {m['commit']}",
    ]


def lire_stats(texte):
    """The --stats table: per stage seconds, draws, tries; then ns per try."""
    etapes = {}
    ns = None
    for ligne in texte.splitlines():
        champs = ligne.split("\t")
        if len(champs) == 9 and champs[0] in ETAPES:
            essais = sum(int(c.split("/")[0]) for c in champs[3:7]) + int(champs[7])
            etapes[champs[0]] = {"secondes": float(champs[1]), "tirages": int(champs[2]), "essais": essais}
        m = re.match(r"nanosecondes par essai : ([0-9.]+)", ligne)
        if m:
            ns = float(m.group(1))
    if set(etapes) != set(ETAPES):
        raise ValueError("table --stats incomplète")
    return etapes, ns


def cout_solution(chemin):
    for ligne in reversed(Path(chemin).read_text().splitlines()):
        if ligne.startswith("Cost "):
            return int(ligne.split()[1])
    return None


def lancer_solveur(binaire, instance, graine, travail, etiquette, delai=None):
    """One run; returns its figures, or a status when it failed or ran out of time."""
    sol = travail / f"{etiquette}.sol"
    debut = time.monotonic()
    try:
        r = subprocess.run([binaire, "--seed", str(graine), "--stats", "--sol", sol, instance],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=delai)
    except subprocess.TimeoutExpired:
        return {"etat": "timeout", "mur": time.monotonic() - debut}
    mur = time.monotonic() - debut
    if r.returncode != 0:
        return {"etat": f"exit {r.returncode}", "mur": mur, "erreur": r.stderr[-1000:]}
    etapes, ns = lire_stats(r.stderr)
    return {"etat": "ok", "mur": mur, "etapes": etapes, "ns": ns, "cout": cout_solution(sol)}


def nombre_clients(chemin):
    texte = Path(chemin).read_text()
    m = re.search(r"DIMENSION\s*:\s*(\d+)", texte)
    if m:
        return int(m.group(1)) - 1
    return int(texte.split()[0])


def ajustement(points):
    """Least squares of log t on log n: returns (exponent, constant)."""
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(t) for _, t in points]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    pente = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx
    return pente, my - pente * mx


def graphique_svg(series, exposant, constante, titre, etiquettes=()):
    """Total time against customers on log-log axes, with the fitted line."""
    largeur, hauteur = 720, 480
    g, d, h, b = 80, 30, 50, 60
    tous = [p for _, _, pts in series for p in pts]
    nmin, nmax = 10 ** math.floor(math.log10(min(n for n, _ in tous))), 10 ** math.ceil(math.log10(max(n for n, _ in tous)))
    tmin, tmax = 10 ** math.floor(math.log10(min(t for _, t in tous))), 10 ** math.ceil(math.log10(max(t for _, t in tous)))

    def px(n):
        return g + (math.log10(n) - math.log10(nmin)) / (math.log10(nmax) - math.log10(nmin)) * (largeur - g - d)

    def py(t):
        return hauteur - b - (math.log10(t) - math.log10(tmin)) / (math.log10(tmax) - math.log10(tmin)) * (hauteur - h - b)

    s = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{largeur}" height="{hauteur}" '
         f'viewBox="0 0 {largeur} {hauteur}" font-family="sans-serif" font-size="12">',
         f'<rect width="{largeur}" height="{hauteur}" fill="white"/>',
         f'<text x="{largeur / 2}" y="22" text-anchor="middle" font-size="15">{titre}</text>']
    # Grid: every decade and its 2 and 5.
    for e in range(round(math.log10(nmin)), round(math.log10(nmax)) + 1):
        for k in (1, 2, 5):
            n = k * 10 ** e
            if nmin <= n <= nmax:
                x = px(n)
                s.append(f'<line x1="{x:.1f}" y1="{h}" x2="{x:.1f}" y2="{hauteur - b}" stroke="#ddd"/>')
                s.append(f'<text x="{x:.1f}" y="{hauteur - b + 16}" text-anchor="middle">{n:g}</text>')
    for e in range(round(math.log10(tmin)), round(math.log10(tmax)) + 1):
        for k in (1, 2, 5):
            t = k * 10.0 ** e
            if tmin <= t <= tmax:
                y = py(t)
                s.append(f'<line x1="{g}" y1="{y:.1f}" x2="{largeur - d}" y2="{y:.1f}" stroke="#ddd"/>')
                s.append(f'<text x="{g - 6}" y="{y + 4:.1f}" text-anchor="end">{t:g}</text>')
    s.append(f'<rect x="{g}" y="{h}" width="{largeur - g - d}" height="{hauteur - h - b}" fill="none" stroke="black"/>')
    s.append(f'<text x="{(g + largeur - d) / 2}" y="{hauteur - 18}" text-anchor="middle">customers n (log)</text>')
    s.append(f'<text transform="translate(20 {(h + hauteur - b) / 2}) rotate(-90)" text-anchor="middle">'
             f'total time t, seconds (log)</text>')
    # The fitted line over the measured range of the fast runs.
    rapides = series[0][2]
    n0, n1 = min(n for n, _ in rapides), max(n for n, _ in rapides)
    t0, t1 = math.exp(constante) * n0 ** exposant, math.exp(constante) * n1 ** exposant
    s.append(f'<line x1="{px(n0):.1f}" y1="{py(t0):.1f}" x2="{px(n1):.1f}" y2="{py(t1):.1f}" '
             f'stroke="#1f77b4" stroke-dasharray="6 4"/>')
    for nom, couleur, pts in series:
        for n, t in pts:
            s.append(f'<circle cx="{px(n):.1f}" cy="{py(t):.1f}" r="4" fill="{couleur}"/>')
    for n, t, etiquette in etiquettes:
        s.append(f'<text x="{px(n) + 6:.1f}" y="{py(t) + 12:.1f}" font-size="9" fill="#555">{etiquette}</text>')
    ly = h + 18
    for nom, couleur, _ in series:
        s.append(f'<circle cx="{g + 16}" cy="{ly - 4}" r="4" fill="{couleur}"/>')
        s.append(f'<text x="{g + 26}" y="{ly}">{nom}</text>')
        ly += 18
    s.append(f'<text x="{g + 12}" y="{ly + 4}" fill="#1f77b4">fit: t ∝ n^{exposant:.2f} '
             f'(least squares on log t vs log n)</text>')
    s.append("</svg>")
    return "\n".join(s) + "\n"


def google_benchmark(binaire, repetitions, env=None):
    """Median real time (ns) and counters of each benchmark, by name."""
    r = executer([binaire, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"], env=env)
    essais = {}
    for b in json.loads(r.stdout)["benchmarks"]:
        nom = b["run_name"].removesuffix("/real_time")
        if b.get("error_occurred"):
            essais[nom] = [{"ns": 0, "erreur": b.get("error_message", "skipped")}]
        elif b.get("run_type") == "iteration":
            facteur = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            mesure = {"ns": b["real_time"] * facteur}
            for cle in ("essais", "tirages", "par_essai", "clients"):
                if cle in b:
                    mesure[cle] = b[cle]
            essais.setdefault(nom, []).append(mesure)
    # The repetition of median time, with its own counters.
    return {nom: sorted(liste, key=lambda x: x["ns"])[(len(liste) - 1) // 2] for nom, liste in essais.items()}


def fmt_s(x):
    return f"{x:.3f}" if x < 10 else f"{x:.1f}"


def fmt_entier(x):
    for seuil, suffixe in ((1e9, " G"), (1e6, " M"), (1e3, " k")):
        if x >= seuil:
            return f"{x / seuil:.1f}{suffixe}"
    return str(x)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=RACINE / "build-bench", type=Path, help="build folder of vrp and vrp-simple")
    p.add_argument("--seed", default=1, type=int, help="seed of every run (1)")
    p.add_argument("--jobs", default=4, type=int, help="runs at once (4 at most is polite on a shared machine)")
    p.add_argument("--plain-max", default=100, type=int, help="largest instance run with vrp-simple (100)")
    p.add_argument("--plain-timeout", default=600, type=float, help="seconds before a plain run is given up (600)")
    p.add_argument("--repetitions", default=5, type=int, help="repetitions of each Google Benchmark (5)")
    p.add_argument("--no-build", action="store_true", help="use the binaries already built")
    p.add_argument("--report-only", action="store_true", help="rewrite the results from the last measures")
    a = p.parse_args()
    if a.report_only:
        rapport(a, json.loads((a.build / "bench-runs" / "mesures.json").read_text()))
        return

    if not a.no_build:
        print("construction…", flush=True)
        construire(a.build, ["-DVRP_BENCH=ON"],
                   ["vrp", "vrp-simple", "generateur", "recherche_locale_bench", "premier_cycle_bench"], a.jobs)
    travail = a.build / "bench-runs"
    travail.mkdir(parents=True, exist_ok=True)

    instances = [("VRP_DLP_18 (default)", INSTANCE_DEFAUT)]
    notes = []
    for nom in PUBLIQUES:
        chemin = dossier_cvrplib() / f"{nom}.vrp"
        if chemin.exists():
            instances.append((nom, chemin))
        else:
            notes.append(f"{nom}: not found in {dossier_cvrplib()} (set VRP_CVRPLIB), skipped")
    for n in TAILLES_GENEREES:
        chemin = travail / f"genere_{n}.txt"
        executer([a.build / "generateur", "--graine", str(n), "--clients", str(n), *RECETTE, "--sortie", chemin])
        instances.append((f"generated {n}", chemin))

    m = machine()
    # Each plain run is queued right after the fast run of the same instance, so
    # that the two run side by side under the same load.
    taches = []
    # Longest first, so that the last runs are short ones.
    for nom, chemin in sorted(instances, key=lambda i: -nombre_clients(i[1])):
        n = nombre_clients(chemin)
        etiquette = re.sub(r"[^A-Za-z0-9_-]+", "_", nom)
        taches.append((nom, "rapide", a.build / "vrp", chemin, etiquette + "_rapide", None))
        if n <= a.plain_max:
            taches.append((nom, "simple", a.build / "vrp-simple", chemin, etiquette + "_simple", a.plain_timeout))
    resultats = {}
    print(f"{len(taches)} exécutions, {a.jobs} à la fois…", flush=True)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futurs = {pool.submit(lancer_solveur, t[2], t[3], a.seed, travail, t[4], t[5]): t for t in taches}
        for f in concurrent.futures.as_completed(futurs):
            nom, genre = futurs[f][0], futurs[f][1]
            r = f.result()
            resultats[(nom, genre)] = r
            print(f"  {nom} [{genre}] : {r['etat']}, {r['mur']:.1f} s", flush=True)
            if genre == "rapide" and r["etat"] != "ok":
                sys.exit(f"la version rapide a échoué sur {nom} : {r}")

    print("Google Benchmark…", flush=True)
    locale = google_benchmark(a.build / "bench" / "recherche_locale_bench", a.repetitions)
    env = dict(os.environ, VRP_CVRPLIB=str(dossier_cvrplib()))
    cycle = google_benchmark(a.build / "bench" / "premier_cycle_bench", max(1, a.repetitions // 2 + 1), env)
    donnees = {"machine": m, "notes": notes, "instances": [[nom, str(c)] for nom, c in instances],
               "clients": {nom: nombre_clients(c) for nom, c in instances},
               "resultats": {f"{nom}|{genre}": r for (nom, genre), r in resultats.items()},
               "locale": locale, "cycle": cycle}
    (travail / "mesures.json").write_text(json.dumps(donnees, ensure_ascii=False, indent=1))
    rapport(a, donnees)


def rapport(a, donnees):
    m, notes, locale, cycle = donnees["machine"], donnees["notes"], donnees["locale"], donnees["cycle"]
    instances = [(nom, Path(c)) for nom, c in donnees["instances"]]
    resultats = {tuple(cle.split("|")): r for cle, r in donnees["resultats"].items()}
    clients = donnees["clients"]

    # ---- runs.md -------------------------------------------------------------
    lignes = ["# Run timings", "", *entete_machine(m),
              f"- every run: `vrp --seed {a.seed} --stats` (`{a.build.name}`); the same with `vrp-simple`, the solver "
              f"with the plain kernels, on instances of at most {a.plain_max} customers, "
              f"given up after {a.plain_timeout:.0f} s",
              f"- {a.jobs} runs at once; each plain run was queued right after the fast run of the same instance, so the two ran side by side and "
              "a ratio compares runs made under the same load, while absolute times vary with the load of the machine",
              f"- generated instances: `generateur --graine N --clients N {' '.join(RECETTE)}` "
              "(the recipe of the default instance at size N), written under the build folder", ""]
    for note in notes:
        lignes.append(f"- {note}")
    if notes:
        lignes.append("")
    lignes += ["## Whole solver", "",
               "| instance | customers | giant tours (s) | VRP production (s) | 1st cycle (s) | 2nd cycle (s) | "
               "total (s) | draws | tries | ns per try | plain total (s) | plain / fast | same cost and counts |",
               "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:-:|"]
    points_rapides, points_simples, ratios = [], [], []
    for nom, chemin in sorted(instances, key=lambda i: (clients[i[0]], i[0])):
        n = clients[nom]
        r = resultats[(nom, "rapide")]
        e = r["etapes"]
        points_rapides.append((n, e["total"]["secondes"]))
        simple = resultats.get((nom, "simple"))
        if simple is None:
            colonnes_simple = ["—", "—", "—"]
        elif simple["etat"] != "ok":
            colonnes_simple = [simple["etat"], "—", "—"]
        else:
            ts = simple["etapes"]["total"]["secondes"]
            ratio = ts / e["total"]["secondes"]
            ratios.append((nom, n, ratio))
            points_simples.append((n, ts))
            memes = simple["cout"] == r["cout"] and all(
                simple["etapes"][k][c] == e[k][c] for k in ETAPES for c in ("tirages", "essais"))
            colonnes_simple = [fmt_s(ts), f"{ratio:.2f}", "yes" if memes else "**no**"]
        lignes.append("| " + " | ".join([nom, str(n)] + [fmt_s(e[k]["secondes"]) for k in ETAPES] +
                                        [fmt_entier(e["total"]["tirages"]), fmt_entier(e["total"]["essais"]),
                                         f"{r['ns']:.2f}"] + colonnes_simple) + " |")
    exposant, constante = ajustement(points_rapides)
    generes = [(clients[nom], resultats[(nom, "rapide")]["etapes"]["total"]["secondes"])
               for nom, c in instances if nom.startswith("generated")]
    exposant_generes, _ = ajustement(generes)
    lignes += ["",
               f"Growth of the total time (least squares on log t vs log n, fast runs): **t ∝ n^{exposant:.2f}** "
               f"over all {len(points_rapides)} instances, n^{exposant_generes:.2f} over the {len(generes)} "
               "generated ones. Plot: [temps.svg](temps.svg).", ""]
    if ratios:
        lignes.append("Plain / fast ratio of the total time, side by side: " +
                      ", ".join(f"{nom} {r:.2f}" for nom, _, r in ratios) + ".")
        lignes.append("")
    lignes += ["Columns: time of each stage and total as the run's `--stats` reports it (steady clock, "
               "seconds); draws: calls of the generator over the run; tries: moves tried over the run "
               "(swaps, reversals, exchanges and relocations past the capacity test, regressions); ns per try: "
               "total time divided by tries; plain total: the same run with `vrp-simple`, the plain kernels; same cost and "
               "counts: both wrote a solution of the same cost and counted the same draws and tries at every stage "
               "(they make the same draws and the same decisions, so they must).", "",
               "## Kernels (Google Benchmark, median of the repetitions)", "",
               "| benchmark | fast (µs) | plain (µs) | plain / fast |", "|---|---:|---:|---:|"]
    for taille in (16, 255):
        rapide, simple = locale.get(f"rapide/{taille}"), locale.get(f"simple/{taille}")
        if rapide and simple:
            lignes.append(f"| intra-tour search, {taille} customers | {rapide['ns'] / 1e3:.1f} | "
                          f"{simple['ns'] / 1e3:.1f} | {simple['ns'] / rapide['ns']:.2f} |")
    lignes += ["", "`recherche_locale_bench`: `rechercheLocaleTSP` against its plain version on the same "
               "seeded random tours (one full search per iteration).", "",
               "| first-cycle stage | customers | time (ms) | tries | ns per try | draws |",
               "|---|---:|---:|---:|---:|---:|"]
    for nom, b in cycle.items():
        if b.get("erreur"):
            lignes.append(f"| {nom} | — | skipped: {b['erreur']} | | | |")
        else:
            lignes.append(f"| {nom} | {b.get('clients', 0):.0f} | {b['ns'] / 1e6:.0f} | "
                          f"{fmt_entier(b.get('essais', 0))} | {b.get('par_essai', 0) * 1e9:.2f} | "
                          f"{fmt_entier(b.get('tirages', 0))} |")
    lignes += ["", "`premier_cycle_bench`: `executerPremierCycle` (three runs of the cycle) from the giant tours "
               "and VRP solutions of seed 1, reseeded with 2 at every iteration; the generated instance is "
               "`generateur --graine 100 --clients 100` with the recipe above.", ""]
    RESULTATS.mkdir(parents=True, exist_ok=True)
    (RESULTATS / "runs.md").write_text("\n".join(lignes))
    series = [("fast build", "#1f77b4", points_rapides)]
    if points_simples:
        series.append(("vrp-simple (plain kernels)", "#d62728", points_simples))
    # The public and default instances are named on the plot; the generated ones are the bare points.
    noms = [(clients[nom], resultats[(nom, "rapide")]["etapes"]["total"]["secondes"], nom.split(" ")[0])
            for nom, _ in instances if not nom.startswith("generated")]
    (RESULTATS / "temps.svg").write_text(graphique_svg(series, exposant, constante,
                                                       f"vrp --seed {a.seed}: total time against customers", noms))
    print(f"écrit : {RESULTATS / 'runs.md'}, {RESULTATS / 'temps.svg'} (exposant {exposant:.2f})")


if __name__ == "__main__":
    main()
