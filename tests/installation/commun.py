# What the install and package tests share: the paths CTest gives them
# (tests/CMakeLists.txt), the files expected under a prefix, and a short solve.
import os
import pathlib
import subprocess

SOURCES = pathlib.Path(os.environ["VRP_SOURCE_DIR"])
CONSTRUCTION = pathlib.Path(os.environ["VRP_BUILD_DIR"])
CVRPLIB = SOURCES / "instances" / "cvrplib"
MODULE = os.environ.get("VRP_PYTHON_DIR", "") != ""


def executer(commande, **options):
    """Runs a command that must succeed; its output, as text, is shown if not."""
    fait = subprocess.run(commande, capture_output=True, text=True, **options)
    assert fait.returncode == 0, f"{commande} : statut {fait.returncode}\n{fait.stdout}\n{fait.stderr}"
    return fait


def fichiers_attendus():
    """Every file an installation holds, relative to its prefix (a prefix of the name for the module)."""
    bibliotheques = os.environ["VRP_LIBDIR"]
    attendus = ["bin/vrp", "bin/verifier", "bin/generateur", "include/vrp/solveur.h",
                f"{bibliotheques}/libvrp.so", f"{bibliotheques}/libvrp.so.1",
                f"{bibliotheques}/pkgconfig/vrp.pc"]
    attendus += [f"{bibliotheques}/cmake/vrp/{f}" for f in ("vrpConfig.cmake", "vrpConfigVersion.cmake",
                                                            "vrpTargets.cmake")]
    if MODULE:
        attendus.append(f"{os.environ['VRP_PYTHON_DIR']}/vrp.cpython-")
    return attendus


def solution_courte(programmes, dossier):
    """A short run of the vrp of `programmes`, whose solution its verifier accepts."""
    instance, solution = str(CVRPLIB / "E-n13-k4.vrp"), str(dossier / "courte.sol")
    executer([str(programmes / "vrp"), "--seed", "1", "--param", "NBRPREMIERCYCLE=1", "--param",
              "NBRDEUXIEMECYCLE=1", "--quiet", "--sol", solution, instance])
    assert executer([str(programmes / "verifier"), instance, solution]).stdout.startswith("OK : 12 clients")
