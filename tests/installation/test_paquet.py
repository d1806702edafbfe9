# The Debian package that CPack makes of the build: its fields, its files
# under /usr, and its programs and module run from an extracted copy.
import os
import subprocess
import sys

import pytest

from commun import CVRPLIB, CONSTRUCTION, MODULE, executer, fichiers_attendus, solution_courte


@pytest.fixture(scope="module")
def paquet(tmp_path_factory):
    dossier = tmp_path_factory.mktemp("paquet")
    executer([os.environ["VRP_CPACK"], "-G", "DEB", "--config", str(CONSTRUCTION / "CPackConfig.cmake"),
              "-B", str(dossier)])
    (deb,) = dossier.glob("*.deb")
    return deb


def champ(deb, nom):
    return executer(["dpkg-deb", "--field", str(deb), nom]).stdout.strip()


def test_champs(paquet):
    assert champ(paquet, "Package") == "vrp"
    dependances = champ(paquet, "Depends")
    for bibliotheque in ("libc6", "libstdc++6", "libgcc-s1"):
        assert bibliotheque in dependances
    if MODULE:
        version = f"{sys.version_info.major}.{sys.version_info.minor}"
        assert f"python3 (>= {version})" in dependances and "python3-numpy" in dependances


def test_fichiers_sous_usr(paquet):
    contenu = executer(["dpkg-deb", "--contents", str(paquet)]).stdout
    # mode, owner, size, date, time, then the path (and " -> target" for a link)
    chemins = [ligne.split(None, 5)[5].split(" -> ")[0] for ligne in contenu.splitlines()]
    assert all(c.startswith("./usr/") or c == "./" for c in chemins), chemins
    manquants = [f for f in fichiers_attendus() if not any(c.startswith(f"./usr/{f}") for c in chemins)]
    assert not manquants, f"absents du paquet : {manquants}"


def test_copie_extraite(paquet, tmp_path):
    executer(["dpkg-deb", "--extract", str(paquet), str(tmp_path)])
    usr = tmp_path / "usr"
    assert executer([str(usr / "bin" / "vrp"), "--help"]).stdout.startswith("Usage")
    solution_courte(usr / "bin", tmp_path)
    if MODULE:
        (dossier,) = usr.glob("lib/python3*/*-packages")
        code = f"import vrp; print(vrp.__file__, vrp.read({str(CVRPLIB / 'E-n13-k4.vrp')!r}).customers)"
        module, clients = executer([sys.executable, "-c", code], env=dict(os.environ, PYTHONPATH=str(dossier))).stdout.split()
        assert module.startswith(str(dossier)) and clients == "12"
