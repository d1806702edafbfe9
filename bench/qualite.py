#!/usr/bin/env python3
"""Quality tables of a campaign over the public CVRPLIB families.

Reads what bench/campagne.sh left in its folder (the run records, one JSON
line each, the table the batch printed, the load samples), checks every
solution of the records with `verifier`, and writes into bench/results/:
quality.md (instances of at most 258 customers), quality-large.md (the larger
X, Golden and Taillard instances, 600 s each), the records themselves
(quality.jsonl, quality-large.jsonl), and two plots: the gap per instance,
grouped by family (quality-gaps.svg), and the mean time against the number of
customers, coloured by the mean number of customers per route
(quality-times.svg). Gaps are on each family's convention: the solver's
integer costs for A, B, E, F, M, P and X; for CMT, Golden and Taillard, whose
best known costs are given on unrounded Euclidean distances, runs optimised on
those (--distances auto) and their routes' length on them. See bench/README.md.
"""

import argparse
import json
import math
import platform
import re
import statistics
import subprocess
import sys
import tempfile
from collections import OrderedDict
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
from run_bench import RACINE, RESULTATS

FAMILLES = ["A", "B", "E", "F", "M", "P", "CMT", "Golden", "tai", "X"]
NOMS_FAMILLES = {"tai": "Taillard (tai)"}


def lire_enregistrements(chemin):
    """The runs of the records file; an instance refused has a record of its
    own, with no run (its reason comes from the table, see refusees)."""
    enregistrements = []
    for ligne in chemin.read_text().splitlines():
        if ligne.strip():
            r = json.loads(ligne)
            if "refused" not in r:
                enregistrements.append(r)
    return enregistrements


def famille(chemin):
    return Path(chemin).parent.name


def exacte(r):
    """A run on unrounded distances, counted in thousandths (--distances exact, or auto for CMT, Golden, tai)."""
    return r.get("distances", {}).get("convention") == "exact"


def texte_cout(r):
    """The run's cost as its .sol file writes it: an integer, or three decimals on unrounded distances."""
    return f"{r['best']['cost']:.3f}" if exacte(r) else f"{r['best']['cost']}"


def verifier(verificateur, enregistrements):
    """Every solution of the records through the checker; stops at the first refusal."""
    with tempfile.TemporaryDirectory() as dossier:
        for r in enregistrements:
            sol = Path(dossier) / "s.sol"
            routes = "".join(f"Route #{k + 1}: {' '.join(map(str, route))}\n"
                             for k, route in enumerate(r["best"]["routes"]))
            sol.write_text(routes + f"Cost {texte_cout(r)}\n")
            v = subprocess.run([verificateur, RACINE / r["instance"]["path"], sol], capture_output=True, text=True)
            # The cost it recomputes on the run's own convention must be the one recorded (and the
            # route durations within their limit, for the instances that have one).
            suite = " sur les distances euclidiennes non arrondies" if exacte(r) else "( sur les distances entières|\n)"
            if v.returncode != 0 or not re.search(rf"coût {re.escape(texte_cout(r))}{suite}", v.stdout):
                sys.exit(f"le vérificateur refuse {r['instance']['name']} graine {r['seed']} :\n{v.stdout}{v.stderr}")


def notre_cout(r):
    """Our cost on the convention of the best known one."""
    u = r["best"].get("cost_unrounded")
    return u if u is not None else r["best"]["cost"]


def routes_publiees(chemin):
    """Routes of the published solution beside the instance, or None."""
    sol = (RACINE / chemin).with_suffix(".sol")
    if not sol.is_file():
        return None
    return sum(1 for ligne in sol.read_text().splitlines() if ligne.startswith("Route"))


def par_instance(enregistrements):
    instances = OrderedDict()
    for r in enregistrements:
        instances.setdefault(r["instance"]["path"], []).append(r)
    lignes = []
    for chemin, runs in instances.items():
        runs.sort(key=lambda r: r["seed"])
        connu = runs[0]["best_known"]
        couts = [notre_cout(r) for r in runs]
        routes = statistics.mean(len(r["best"]["routes"]) for r in runs)
        meilleure = min(runs, key=notre_cout)
        ligne = {
            "famille": famille(chemin), "nom": runs[0]["instance"]["name"], "clients": runs[0]["instance"]["customers"],
            "exacte": all(exacte(r) for r in runs), "duree": "duration_limit" in runs[0]["instance"],
            "graines": [r["seed"] for r in runs], "connu": connu["cost"] if connu else None,
            "non_arrondi": bool(connu) and connu["convention"] == "unrounded",
            "meilleur": min(couts), "moyen": statistics.mean(couts),
            "temps": statistics.mean(r["seconds"] for r in runs),
            "par_route": runs[0]["instance"]["customers"] / routes,
            "arretees": sum(1 for r in runs if r["stop_reason"]),
            "routes": len(meilleure["best"]["routes"]), "routes_connues": routes_publiees(chemin),
        }
        if connu:
            ligne["ecart_meilleur"] = 100 * (ligne["meilleur"] - connu["cost"]) / connu["cost"]
            ligne["ecart_moyen"] = 100 * (ligne["moyen"] - connu["cost"]) / connu["cost"]
            # Seed 1 alone: the same measure for every instance when some have more seeds than others.
            premiere = [notre_cout(r) for r in runs if r["seed"] == 1]
            if premiere:
                ligne["ecart_graine1"] = 100 * (premiere[0] - connu["cost"]) / connu["cost"]
        lignes.append(ligne)
    ordre = {f: k for k, f in enumerate(FAMILLES)}
    cle_nom = lambda n: [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", n)]
    lignes.sort(key=lambda l: (ordre.get(l["famille"], len(FAMILLES)), l["clients"], cle_nom(l["nom"])))
    return lignes


def lire_charge(chemin):
    """The campaign's first start, its commands (one per batch) and load samples: (start, commands, [loads])."""
    debut, commande, charges = None, None, []
    if not chemin.exists():
        return debut, commande, charges
    for ligne in chemin.read_text().splitlines():
        mots = ligne.split()
        if len(mots) >= 4 and " début : " in ligne:
            debut = debut or mots[0]
            # A campaign resumed with more seeds has one start line per batch.
            commande = " ; then ".join(filter(None, [commande, ligne.split(" début : ", 1)[1].strip()]))
            charges.append(float(mots[1]))
        elif len(mots) == 4:
            charges.append(float(mots[1]))
    return debut, commande, charges


def refusees(tableau):
    """The instances the batch refused, with its reason, from the table it printed."""
    refus = OrderedDict()
    if tableau.exists():
        for ligne in tableau.read_text().splitlines():
            m = re.match(r"(\S+)\s+\S+\s+refusée : (.*)", ligne)
            if m:
                raison = re.sub(r"^Instance refusée, fichier \S+ : (ligne \d+ : )?", "", m.group(2))
                refus[m.group(1)] = raison
    return refus


def machine():
    modele = "?"
    for ligne in Path("/proc/cpuinfo").read_text().splitlines():
        if ligne.startswith("model name"):
            modele = ligne.split(":", 1)[1].strip()
            break
    import os
    return f"{os.cpu_count()} logical CPUs (nproc), {modele}, {platform.system()} {platform.release()}"


def fmt(x, decimales):
    return "–" if x is None else f"{x:.{decimales}f}"


def table_md(titre, lignes, entete, refus, note_temps):
    md = [f"# {titre}", "", *entete, "", "Each family on its own convention (`--distances auto`, the convention of "
          "its best known costs):", ""]
    for f, groupe in familles(lignes).items():
        n = len(groupe)
        if all(l["exacte"] for l in groupe):
            convention = ("unrounded Euclidean distances, optimised in thousandths (`--distances exact`); best known "
                          "costs with decimals, on the same distances")
        else:
            convention = "the instance's own distances, Euclidean rounded to the nearest integer; integer best known costs"
        avec_duree = sum(1 for l in groupe if l["duree"])
        duree = f"; {avec_duree} of them with a route-duration limit (`DISTANCE`)" if avec_duree else ""
        md.append(f"- {NOMS_FAMILLES.get(f, f)} ({n} instance{'s' if n > 1 else ''}): {convention}{duree}")
    md.append("")
    if refus:
        md.append("Refused by the solver (not in the table):")
        md.append("")
        for nom, raison in refus.items():
            md.append(f"- {nom}: {raison}")
        md.append("")
    md += ["| instance | customers | seeds | best known | its routes | our best | our routes | our mean | gap of best (%) "
           "| gap of mean (%) | mean time (s) |", "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    courante = None
    for l in lignes:
        if l["famille"] != courante:
            courante = l["famille"]
            md.append(f"| **{NOMS_FAMILLES.get(courante, courante)}** | | | | | | | | | | |")
        d = 2 if l["non_arrondi"] else 0
        connu = ("–" if l["connu"] is None else (f"{l['connu']}" if l["non_arrondi"] else f"{int(l['connu'])}"))
        graines = ",".join(map(str, l["graines"])) if len(l["graines"]) <= 3 else f"{len(l['graines'])}"
        autre = l["routes_connues"] is not None and l["routes"] != l["routes_connues"]
        md.append(f"| {l['nom']} | {l['clients']} | {graines} | {connu} | {l['routes_connues'] or '–'} | "
                  f"{fmt(l['meilleur'], d)} | {l['routes']}{' ≠' if autre else ''} | "
                  f"{fmt(l['moyen'], 2 if d else 1)} | {fmt(l.get('ecart_meilleur'), 2)} | "
                  f"{fmt(l.get('ecart_moyen'), 2)} | {l['temps']:.1f} |")
    md += ["", "Per family (means over its instances; \"same fleet\": only the instances where our best solution has "
           "as many routes as the published one):", "",
           "| family | instances | convention | mean gap of best (%) | mean gap of mean (%) | max gap of best (%) "
           "| same fleet | its mean gap of best (%) | mean gap of seed 1 (%) | mean time (s) |",
           "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|"]
    for f, groupe in familles(lignes).items():
        avec = [l for l in groupe if "ecart_meilleur" in l]
        meme = [l for l in avec if l["routes"] == l["routes_connues"]]
        graine1 = [l["ecart_graine1"] for l in avec if "ecart_graine1" in l]
        convention = "exact" if all(l["exacte"] for l in groupe) else "rounded"
        md.append(f"| {NOMS_FAMILLES.get(f, f)} | {len(groupe)} | {convention} | "
                  f"{statistics.mean(l['ecart_meilleur'] for l in avec):.2f} | "
                  f"{statistics.mean(l['ecart_moyen'] for l in avec):.2f} | "
                  f"{max(l['ecart_meilleur'] for l in avec):.2f} | {len(meme)} | "
                  f"{fmt(statistics.mean(l['ecart_meilleur'] for l in meme) if meme else None, 2)} | "
                  f"{fmt(statistics.mean(graine1) if len(graine1) == len(avec) else None, 2)} | "
                  f"{statistics.mean(l['temps'] for l in groupe):.1f} |")
    md += ["", "Columns: best known: the last line \"Cost\" of the `.sol` beside the instance (CVRPLIB); our best and "
           "mean: over the seeds of the row, on the family's convention (the solver's own integer cost for A, B, E, "
           "F, M, P and X; for CMT, Golden and Taillard, optimised on unrounded Euclidean distances in thousandths, "
           "the length of the same routes on those distances recomputed from the coordinates, the cost of the "
           "`.sol` file); gap: (ours - best "
           "known) / best known; its routes, our routes: of the published solution and of our best (≠: another "
           "number). The solver does not bound the number of routes, while the published solutions of A, B, E, F, M "
           "and P keep to the fleet of the instance's name (\"No of trucks: k\"): with one route more (or fewer) our "
           "cost can fall below theirs, which is where the gaps below 0 come from. Mean time: "
           f"{note_temps}", ""]
    return md


def familles(lignes):
    groupes = OrderedDict()
    for l in lignes:
        groupes.setdefault(l["famille"], []).append(l)
    return groupes


COULEURS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22",
            "#17becf"]


def svg_ecarts(lignes, titre):
    """The gap of the best seed per instance, instances side by side, grouped by family."""
    largeur, hauteur, marge, bas = 1200, 480, 60, 70
    ecarts = [l.get("ecart_meilleur", 0) for l in lignes]
    haut = max(1.0, math.ceil(max(ecarts) + 0.5))
    bas_e = min(0.0, math.floor(min(ecarts)))
    pas = (largeur - 2 * marge) / max(1, len(lignes))
    y = lambda e: marge + (haut - e) / (haut - bas_e) * (hauteur - marge - bas)
    s = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{largeur}" height="{hauteur}" font-family="sans-serif" '
         f'font-size="11">', f'<text x="{largeur / 2}" y="20" text-anchor="middle" font-size="14">{titre}</text>']
    for g in range(int(bas_e), int(haut) + 1):
        s.append(f'<line x1="{marge}" x2="{largeur - marge}" y1="{y(g):.1f}" y2="{y(g):.1f}" stroke="#ddd"/>')
        s.append(f'<text x="{marge - 5}" y="{y(g) + 4:.1f}" text-anchor="end">{g} %</text>')
    x = marge
    for k, (f, groupe) in enumerate(familles(lignes).items()):
        couleur = COULEURS[k % len(COULEURS)]
        debut = x
        for l in groupe:
            e = l.get("ecart_meilleur", 0)
            s.append(f'<rect x="{x + 0.1 * pas:.1f}" y="{min(y(e), y(0)):.1f}" width="{0.8 * pas:.1f}" '
                     f'height="{abs(y(e) - y(0)):.1f}" fill="{couleur}"><title>{l["nom"]}: {e:.2f} %</title></rect>')
            x += pas
        s.append(f'<text x="{(debut + x) / 2:.1f}" y="{hauteur - bas + 18}" text-anchor="middle" fill="{couleur}">'
                 f'{NOMS_FAMILLES.get(f, f)}</text>')
        moyenne = statistics.mean(l.get("ecart_meilleur", 0) for l in groupe)
        s.append(f'<line x1="{debut:.1f}" x2="{x:.1f}" y1="{y(moyenne):.1f}" y2="{y(moyenne):.1f}" stroke="black" '
                 f'stroke-dasharray="4 2"><title>mean {moyenne:.2f} %</title></line>')
    s.append(f'<line x1="{marge}" x2="{largeur - marge}" y1="{y(0):.1f}" y2="{y(0):.1f}" stroke="black"/>')
    s.append(f'<text x="{largeur / 2}" y="{hauteur - 20}" text-anchor="middle">instances by family and size; bar: '
             f'gap of the best seed to the best known cost (over 258 customers: one run of 600 s); '
             f'dashed: family mean</text>')
    s.append("</svg>")
    return "\n".join(s) + "\n"


def svg_temps(lignes, titre):
    """Mean time against customers, log-log, coloured by mean customers per route."""
    largeur, hauteur, marge = 900, 560, 70
    xs = [l["clients"] for l in lignes]
    ts = [max(l["temps"], 0.05) for l in lignes]
    pr = [l["par_route"] for l in lignes]
    lx0, lx1 = math.log10(min(xs) * 0.8), math.log10(max(xs) * 1.25)
    ly0, ly1 = math.floor(math.log10(min(ts))), math.ceil(math.log10(max(ts)))
    px = lambda v: marge + (math.log10(v) - lx0) / (lx1 - lx0) * (largeur - 2 * marge - 120)
    py = lambda v: hauteur - marge - (math.log10(v) - ly0) / (ly1 - ly0) * (hauteur - 2 * marge)
    p0, p1 = min(pr), max(pr)
    def couleur(v):
        t = 0 if p1 == p0 else (math.log(v) - math.log(p0)) / (math.log(p1) - math.log(p0))
        return f"rgb({int(30 + 220 * t)},{int(80 + 60 * (1 - abs(2 * t - 1)))},{int(230 - 200 * t)})"
    s = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{largeur}" height="{hauteur}" font-family="sans-serif" '
         f'font-size="11">', f'<text x="{largeur / 2}" y="20" text-anchor="middle" font-size="14">{titre}</text>']
    for e in range(ly0, ly1 + 1):
        s.append(f'<line x1="{marge}" x2="{largeur - marge - 120}" y1="{py(10 ** e):.1f}" y2="{py(10 ** e):.1f}" '
                 f'stroke="#ddd"/><text x="{marge - 5}" y="{py(10 ** e) + 4:.1f}" text-anchor="end">{10 ** e:g} s</text>')
    for v in [10, 20, 50, 100, 200, 500, 1000]:
        if lx0 <= math.log10(v) <= lx1:
            s.append(f'<line x1="{px(v):.1f}" x2="{px(v):.1f}" y1="{marge}" y2="{hauteur - marge}" stroke="#eee"/>'
                     f'<text x="{px(v):.1f}" y="{hauteur - marge + 15}" text-anchor="middle">{v}</text>')
    for l, t in zip(lignes, ts):
        s.append(f'<circle cx="{px(l["clients"]):.1f}" cy="{py(t):.1f}" r="4" fill="{couleur(l["par_route"])}" '
                 f'stroke="black" stroke-width="0.3"><title>{l["nom"]}: {l["clients"]} customers, '
                 f'{l["par_route"]:.1f} per route, {l["temps"]:.1f} s</title></circle>')
    s.append(f'<text x="{(largeur - 120) / 2}" y="{hauteur - 25}" text-anchor="middle">customers (log)</text>')
    s.append(f'<text x="18" y="{hauteur / 2}" transform="rotate(-90 18 {hauteur / 2})" text-anchor="middle">'
             f'mean wall time of a run (log)</text>')
    for k in range(6):
        v = math.exp(math.log(p0) + k / 5 * (math.log(p1) - math.log(p0))) if p1 > p0 else p0
        yk = marge + 20 + 22 * k
        s.append(f'<circle cx="{largeur - marge - 90}" cy="{yk}" r="5" fill="{couleur(v)}"/>'
                 f'<text x="{largeur - marge - 80}" y="{yk + 4}">{v:.1f}</text>')
    s.append(f'<text x="{largeur - marge - 95}" y="{marge + 5}">customers per route</text>')
    s.append("</svg>")
    return "\n".join(s) + "\n"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--campagne", default=RACINE / "build" / "campagne", type=Path,
                   help="the folder of bench/campagne.sh (VRP_CAMPAGNE)")
    p.add_argument("--verifier", default=RACINE / "build" / "release" / "verifier", type=Path)
    p.add_argument("--commit", default="", help="the clean commit of the solver that made the runs")
    a = p.parse_args()

    RESULTATS.mkdir(parents=True, exist_ok=True)
    toutes = []
    for taille, fichier, titre in [("petite", "quality", "Solution quality on the public instances of at most 258 "
                                    "customers"),
                                   ("grande", "quality-large", "Solution quality on the larger public instances, "
                                    "600 s per run")]:
        chemin = a.campagne / f"{taille}.jsonl"
        if not chemin.exists():
            print(f"{chemin} absent : {fichier}.md non refait")
            continue
        enregistrements = lire_enregistrements(chemin)
        verifier(a.verifier, enregistrements)
        (RESULTATS / f"{fichier}.jsonl").write_text(chemin.read_text())
        lignes = par_instance(enregistrements)
        toutes += lignes
        debut, commande, charges = lire_charge(a.campagne / f"{taille}.charge")
        temps_total = sum(r["seconds"] for r in enregistrements)
        entete = [f"- date: campaign started {debut}" if debut else "- date: ?",
                  f"- machine: {machine()}, shared with other users",
                  f"- load average (1 min) while the runs went on: {min(charges):.1f} to {max(charges):.1f}, "
                  f"mean {statistics.mean(charges):.1f} ({len(charges)} samples, one a minute)" if charges else
                  "- load: ?",
                  f"- code: commit {a.commit or '?'} (clean), release build (`make run`)",
                  f"- command, from the top of the checkout: `{commande}`, with `--sol`, `--json-lines` and the "
                  f"instances (bench/campagne.sh), then `bench/qualite.py --commit {a.commit or 'COMMIT'}`"
                  if commande else "- command: ?",
                  f"- {len(enregistrements)} runs over {len(lignes)} instances, {temps_total / 3600:.1f} h of run "
                  f"time; every solution accepted by `verifier`; the records: [{fichier}.jsonl]({fichier}.jsonl)"]
        jeux = OrderedDict()
        for l in lignes:
            jeux.setdefault(",".join(map(str, l["graines"])), []).append(l)
        if len(jeux) > 1:
            # A campaign cut short: say which instances have which seeds.
            entete.append("- seeds per instance: " + "; ".join(
                f"{g} on {len(ls)} instances ({min(l['clients'] for l in ls)} to {max(l['clients'] for l in ls)} customers)"
                for g, ls in sorted(jeux.items(), key=lambda e: -len(e[0]))))
        arretees = sum(1 for r in enregistrements if r.get("stopped_early"))
        note = ("wall time of one run, with other runs beside it." if taille == "petite" else
                f"wall time of one run, bounded by `--time-limit 600` ({arretees} of the {len(enregistrements)} "
                f"runs were stopped by it, with the best solution found so far).")
        md = table_md(titre, lignes, entete, refusees(a.campagne / f"{taille}.tableau"), note)
        (RESULTATS / f"{fichier}.md").write_text("\n".join(md))
        print(f"écrit : {RESULTATS / (fichier + '.md')}")
        for f, groupe in familles(lignes).items():
            avec = [l["ecart_meilleur"] for l in groupe if "ecart_meilleur" in l]
            print(f"  {f:7} {len(groupe):3} instances, écart moyen du meilleur {statistics.mean(avec):.2f} %, "
                  f"temps moyen {statistics.mean(l['temps'] for l in groupe):.1f} s")
    if toutes:
        (RESULTATS / "quality-gaps.svg").write_text(svg_ecarts(toutes, "Gap of the best seed to the best known cost"))
        (RESULTATS / "quality-times.svg").write_text(svg_temps(toutes, "Time of one run against the number of "
                                                                       "customers"))


if __name__ == "__main__":
    main()
