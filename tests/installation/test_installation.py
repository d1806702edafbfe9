# What `cmake --install` puts under a fresh prefix, and that it works from
# there: the programs, a CMake project and a pkg-config build linking the
# library, and the Python module.
import json
import os
import pathlib
import subprocess
import sys

import pytest

from commun import CVRPLIB, CONSTRUCTION, MODULE, SOURCES, executer, fichiers_attendus, solution_courte

CMAKE = os.environ["VRP_CMAKE"]


@pytest.fixture(scope="module")
def prefixe(tmp_path_factory):
    prefixe = tmp_path_factory.mktemp("prefixe")
    executer([CMAKE, "--install", str(CONSTRUCTION), "--prefix", str(prefixe)])
    return prefixe


def test_fichiers_installes(prefixe):
    installes = {str(p.relative_to(prefixe)) for p in prefixe.rglob("*") if not p.is_dir()}
    manquants = [f for f in fichiers_attendus() if not any(i.startswith(f) for i in installes)]
    assert not manquants, f"absents de l'installation : {manquants}"


def test_programmes_installes(prefixe, tmp_path):
    aide = executer([str(prefixe / "bin" / "vrp"), "--help"])
    assert aide.stdout.startswith("Usage")
    solution_courte(prefixe / "bin", tmp_path)


def test_projet_cmake(prefixe, tmp_path):
    construction = tmp_path / "construction"
    executer([CMAKE, "-S", str(SOURCES / "tests" / "installation" / "consommateur"), "-B", str(construction),
              f"-DCMAKE_PREFIX_PATH={prefixe}", f"-DCMAKE_CXX_COMPILER={os.environ['VRP_CXX']}"])
    executer([CMAKE, "--build", str(construction)])
    sortie = executer([str(construction / "consommateur"), str(CVRPLIB / "E-n13-k4.vrp"), "1", "8,5,3", "9,12,10,6",
                       "11,4,7,2"])
    assert sortie.stdout.endswith("E-n13-k4 12 clients, coût 247, réalisable\n")


def bloc_du_readme(section, langage):
    """The first ```langage block of a section of the README."""
    texte = (SOURCES / "README.md").read_text()
    texte = texte[texte.index(f"## {section}\n"):]
    debut = texte.index(f"```{langage}\n") + len(langage) + 4
    return texte[debut:texte.index("```\n", debut)]


def test_programme_du_readme(prefixe, tmp_path):
    (tmp_path / "ex.cpp").write_text(bloc_du_readme("Use it from C++", "cpp"))
    env = dict(os.environ, PKG_CONFIG_PATH=str(prefixe / os.environ["VRP_LIBDIR"] / "pkgconfig"))
    drapeaux = executer(["pkg-config", "--cflags", "--libs", "vrp"], env=env).stdout.split()
    executer([os.environ["VRP_CXX"], "-std=c++20", "ex.cpp", *drapeaux, "-o", "ex"], cwd=tmp_path)
    instance = str(CVRPLIB / "E-n13-k4.vrp")
    env["LD_LIBRARY_PATH"] = str(prefixe / os.environ["VRP_LIBDIR"])
    cout = executer([str(tmp_path / "ex"), instance], env=env).stdout
    executer([str(prefixe / "bin" / "vrp"), "--seed", "1", "--quiet", "--json", str(tmp_path / "r.json"), instance])
    assert cout == f"{json.loads((tmp_path / 'r.json').read_text())['best']['cost']}\n"


@pytest.mark.skipif(not MODULE, reason="module Python non construit")
def test_module_installe(prefixe):
    dossier = next(prefixe.glob("lib/python3*/*-packages"))
    env = dict(os.environ, PYTHONPATH=str(dossier))
    sortie = executer([sys.executable, "-c", "import vrp; print(vrp.__file__); print(vrp.read(vrp_fichier).customers)"
                       .replace("vrp_fichier", repr(str(CVRPLIB / "E-n13-k4.vrp")))], env=env)
    module, clients = sortie.stdout.split()
    assert pathlib.Path(module).parent == dossier and clients == "12"
