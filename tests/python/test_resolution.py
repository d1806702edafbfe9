# A run through the module: the very run of the program for the same seed
# (routes, cost, record and report), from a file or from arrays, its request
# refused with the reason, its time limit, its progress, Ctrl-C, and runs in
# several threads at once.
import io
import json
import os
import signal
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest

import vrp
from conftest import SOURCES

SANS_HEURES = ("Exécution ", "Compilation ", "Le programme a donc été exécuté")


def sans_temps(enregistrement):
    """A run record without what the clock decides, nor the command line
    (the program's words, none for the library)."""
    e = json.loads(json.dumps(enregistrement))
    for cle in ("seconds", "date", "command"):
        del e[cle]
    for morceau in e["stages"] + e["improvements"]:
        del morceau["seconds"]
    return e


def sans_heures(texte):
    return [ligne for ligne in texte.splitlines() if not ligne.startswith(SANS_HEURES)]


def executer_programme(programme, instance, graine, dossier, *options):
    enregistrement = dossier / "programme.json"
    fait = subprocess.run([programme, "--seed", str(graine), "--quiet", "--json", str(enregistrement), *options,
                           str(instance)], capture_output=True, text=True, check=True)
    return fait.stdout, json.loads(enregistrement.read_text())


@pytest.fixture(scope="module")
def asymetrique(tmp_path_factory):
    chemin = tmp_path_factory.mktemp("asymetrique") / "asymetrique.txt"
    subprocess.run([os.environ["VRP_GENERATEUR"], "--graine", "7", "--clients", "20", "--asymetrie", "30",
                    "--par-tournee", "6", "--sortie", str(chemin)], check=True)
    return chemin


@pytest.mark.parametrize("fichier, graine, parametres", [
    ("E-n13-k4.vrp", 4, {}),
    ("P-n16-k8.vrp", 2, {}),
    ("X-n101-k25.vrp", 3, {"NBRPREMIERCYCLE": 1, "NBRDEUXIEMECYCLE": 1, "NBRDERUNSREGRESSIONRECURSIVE": 1}),
    (None, 5, {"GROSSEOPTI_TSP_INITIALE": True}),
])
def test_la_course_du_programme(cvrplib, programme, asymetrique, tmp_path, fichier, graine, parametres):
    chemin = cvrplib / fichier if fichier else asymetrique
    options = [a for nom, valeur in parametres.items()
               for a in ("--param", f"{nom}={str(valeur).lower() if isinstance(valeur, bool) else valeur}")]
    sortie, attendu = executer_programme(programme, chemin, graine, tmp_path, *options)
    rapport = io.StringIO()
    resultat = vrp.solve(vrp.read(str(chemin)), seed=graine, params=parametres, report=rapport)
    assert (resultat.cost, resultat.routes) == (attendu["best"]["cost"], attendu["best"]["routes"])
    assert sans_temps(resultat.to_dict()) == sans_temps(attendu)
    assert sans_heures(rapport.getvalue()) == sans_heures(sortie)
    verdict = vrp.check(vrp.read(str(chemin)), resultat.routes)
    assert resultat.feasible and verdict.feasible
    assert (resultat.route_loads, resultat.route_costs) == (verdict.route_loads, verdict.route_costs)
    assert resultat.to_dict()["best"]["route_costs"] == verdict.route_costs


def test_des_tableaux_comme_du_fichier(cvrplib):
    lue = vrp.read(str(cvrplib / "E-n13-k4.vrp"))
    n = lue.customers
    matrice = np.array([[lue.distance(i, j) for j in range(n + 1)] for i in range(n + 1)], dtype=np.int64)
    faite = vrp.Instance(matrice, np.array(lue.quantities), lue.capacity, name="E-n13-k4")
    du_fichier, des_tableaux = vrp.solve(lue, seed=4), vrp.solve(faite, seed=4)
    assert (des_tableaux.cost, des_tableaux.routes) == (du_fichier.cost, du_fichier.routes)
    assert des_tableaux.to_dict()["instance"] == {"path": "", "name": "E-n13-k4", "customers": 12, "capacity": 6000}


def test_graine_de_l_horloge(cvrplib):
    resultat = vrp.solve(vrp.read(str(cvrplib / "P-n16-k8.vrp")))
    assert resultat.seed_from_clock and resultat.to_dict()["seed_from_clock"]
    repetee = vrp.solve(vrp.read(str(cvrplib / "P-n16-k8.vrp")), seed=resultat.seed)
    assert (repetee.routes, repetee.seed_from_clock) == (resultat.routes, False)


@pytest.mark.parametrize("options, raison", [
    ({"params": {"NBRPREMIERCYCLE": 0}}, "NBRPREMIERCYCLE attend un entier de 1 à 100, pas '0'"),
    ({"params": {"INCONNU": 1}}, "paramètre inconnu 'INCONNU'"),
    ({"params": {"PROFONDEURREGRESSIONRECURSIVE": 10, "NBRBRANCHESREGRESSIONRECURSIVE": 10}}, "nœuds, plus de"),
    ({"time_limit": 0}, "limite de temps"),
    ({"time_limit": float("nan")}, "limite de temps"),
    ({"seed": -1}, "seed : -1 hors de 0 à 4294967295"),
])
def test_requete_refusee_avec_la_raison(cvrplib, options, raison):
    with pytest.raises(ValueError, match=raison):
        vrp.solve(vrp.read(str(cvrplib / "E-n13-k4.vrp")), **options)


def test_limite_de_temps(cvrplib):
    instance = vrp.read(str(cvrplib / "X-n101-k25.vrp"))
    resultat = vrp.solve(instance, seed=1, time_limit=0.3)
    assert resultat.stopped_early and resultat.stop_reason == "limite de temps"
    assert resultat.seconds >= 0.3 and resultat.to_dict()["time_limit"] == 0.3
    assert resultat.feasible and vrp.check(instance, resultat.routes).cost == resultat.cost


def test_avancement(cvrplib):
    appels = []
    resultat = vrp.solve(vrp.read(str(cvrplib / "P-n16-k8.vrp")), seed=2,
                         progress=lambda *appel: appels.append(appel))
    etapes = [etape for etape, _, _ in appels]
    ordre = ["tours géants", "production VRP", "1er cycle", "2ème cycle"]
    assert sorted(set(etapes), key=ordre.index) == [e for e in ordre if e in etapes]
    assert etapes == sorted(etapes, key=ordre.index)
    secondes = [s for _, _, s in appels]
    assert secondes == sorted(secondes)
    couts = [c for _, c, _ in appels if c is not None]
    assert couts == sorted(couts, reverse=True) and all(c >= resultat.cost for c in couts)


def test_une_exception_de_l_avancement_arrete_la_course(cvrplib):
    def avancement(*_):
        raise RuntimeError("assez")

    with pytest.raises(RuntimeError, match="assez"):
        vrp.solve(vrp.read(str(cvrplib / "X-n101-k25.vrp")), seed=1, progress=avancement)


def test_plusieurs_fils_a_la_fois(cvrplib, asymetrique):
    courses = [(cvrplib / "E-n13-k4.vrp", 4), (cvrplib / "P-n16-k8.vrp", 2), (asymetrique, 5), (asymetrique, 6)]
    seules = [sans_temps(vrp.solve(vrp.read(str(c)), seed=g).to_dict()) for c, g in courses]
    ensemble = [None] * len(courses)
    instance = {c: vrp.read(str(c)) for c, _ in courses}  # two runs share one instance

    def courir(k):
        chemin, graine = courses[k]
        ensemble[k] = sans_temps(vrp.solve(instance[chemin], seed=graine).to_dict())

    fils = [threading.Thread(target=courir, args=(k,)) for k in range(len(courses))]
    for f in fils:
        f.start()
    for f in fils:
        f.join()
    assert ensemble == seules


def test_le_gil_est_rendu_pendant_la_course(cvrplib):
    # The main thread counts while a run goes on in another thread; the run's
    # progress sees the count move between its first and its last call.
    compte, vus = [0], []
    fil = threading.Thread(target=lambda: vrp.solve(vrp.read(str(cvrplib / "X-n101-k25.vrp")), seed=1,
                                                    time_limit=1.0, progress=lambda *_: vus.append(compte[0])))
    fil.start()
    while fil.is_alive():
        compte[0] += 1
    assert len(vus) >= 2 and vus[-1] > vus[0]


def test_ctrl_c_donne_la_meilleure_solution(cvrplib):
    code = textwrap.dedent(f"""
        import json, sys, vrp
        instance = vrp.read({str(cvrplib / "X-n101-k25.vrp")!r})
        premiere = []
        def avancement(*_):
            if not premiere:
                premiere.append(1)
                print("en cours", flush=True)
        r = vrp.solve(instance, seed=1, progress=avancement)
        print(json.dumps([r.stopped_early, r.stop_reason, r.feasible, vrp.check(instance, r.routes).cost == r.cost]))
    """)
    enfant = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, text=True)
    assert enfant.stdout.readline() == "en cours\n"
    enfant.send_signal(signal.SIGINT)
    sortie, _ = enfant.communicate(timeout=600)
    assert enfant.returncode == 0
    assert json.loads(sortie) == [True, "signal SIGINT", True, True]


def test_exemple_du_readme(tmp_path, capsys):
    readme = (SOURCES / "README.md").read_text()
    section = readme[readme.index("## Use it from Python\n"):]
    code = section[section.index("```python\n") + 10:]
    code = code[:code.index("```\n")]
    (tmp_path / "instances").symlink_to(SOURCES / "instances")
    ici = os.getcwd()
    os.chdir(tmp_path)
    try:
        exec(compile(code, "README.md", "exec"), {})
    finally:
        os.chdir(ici)
    attendu = vrp.solve(vrp.read(str(SOURCES / "instances/cvrplib/P-n16-k8.vrp")), seed=1,
                        params={"NBRPREMIERCYCLE": 2})
    assert capsys.readouterr().out.splitlines()[0] == f"{attendu.cost} {attendu.routes} True"
