#!/usr/bin/env python3
"""A campaign shared out as the README says, then compared with the same
campaign run as one local batch.

slurm: brings up a one-node Slurm cluster of its own (a munge key, munged,
  slurmctld and slurmd, every file of theirs in a temporary folder, given
  through SLURM_CONF and munged's options: nothing of the machine's
  configuration is read or changed), submits bench/slurm-campagne.sh as a job
  array of three tasks from a folder that holds only build/release/vrp,
  bench/ and the instances (no checkout), waits for it (sbatch --wait) and
  checks every task's file and their merge against the local batch, pair by
  pair; then removes one task's file (a lost node), submits the same array
  again with two cores a task, and checks that only that task's pairs are
  made again. Every daemon is stopped by its process id. Slurm starts jobs as
  their user and its daemons as root: skipped, saying so, where the test is
  not root.
parallel: the README's GNU parallel line with two slots on the local host
  (--sshlogin 2/:), checked the same way, the lost file included.
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True
SOURCES = Path(__file__).resolve().parent.parent
SAUT = 77  # ctest's skip status for these tests
GRAINES = [1, 2, 3]
PLAGE = "1-3"  # the seeds as the command line gives them
COURT = ["--param", "NBRPREMIERCYCLE=1", "--param", "NBRDEUXIEMECYCLE=1"]
TRANCHES = 3
PERDUE = 1  # the task whose file is lost
INSTALLER = "tools/dependances.sh grappe installe slurm-wlm, munge et parallel"


def absents(quoi):
    """Skipped where the packages are missing, except in CI, which installs them."""
    verifier(not os.environ.get("CI"), f"{quoi} absents ({INSTALLER})")
    print(f"SKIP : {quoi} absents ({INSTALLER}) ; le test n'est pas fait")
    return SAUT


class Echec(Exception):
    pass


def verifier(condition, message):
    if not condition:
        raise Echec(message)


def lancer(commande, delai=600, **options):
    r = subprocess.run(commande, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=delai, **options)
    verifier(r.returncode == 0, f"{' '.join(map(str, commande))} : statut {r.returncode}\n{r.stdout}{r.stderr}")
    return r.stdout


def campagne(a, dossier):
    """A folder such as a cluster's users have: the program, the scripts and
    the instances (two public ones with their .sol, one generated), no
    checkout. Returns the instances' paths as the campaign gives them."""
    (dossier / "build" / "release").mkdir(parents=True)
    shutil.copy2(a.vrp, dossier / "build" / "release" / "vrp")
    shutil.copytree(SOURCES / "bench", dossier / "bench", ignore=shutil.ignore_patterns("results"))
    (dossier / "instances").mkdir()
    for nom in ("E-n13-k4", "P-n16-k8"):
        for ext in ("vrp", "sol"):
            shutil.copy2(SOURCES / "instances" / "cvrplib" / f"{nom}.{ext}", dossier / "instances")
    lancer([a.generateur, "--graine", "11", "--clients", "30", "--par-tournee", "4", "--sortie",
            dossier / "instances" / "g11.txt"])  # three seeds, two costs
    return ["instances/E-n13-k4.vrp", "instances/P-n16-k8.vrp", "instances/g11.txt"]


def essentiel(r):
    """What a run computes, its times aside."""
    return {"best": r["best"], "gap_percent": r["gap_percent"], "parameters": r["parameters"],
            "stages": [{k: v for k, v in s.items() if k != "seconds"} for s in r["stages"]]}


def lire(fichier):
    """The records of a JSON-lines file by (instance, seed), each once."""
    records = {}
    for ligne in fichier.read_text().splitlines():
        r = json.loads(ligne)
        cle = (r["instance"]["path"], r["seed"])
        verifier(cle not in records, f"{fichier} : {cle} enregistrée deux fois")
        records[cle] = essentiel(r)
    return records


def paires_de_la_tranche(instances, k):
    """The pairs of shard k, ranked instance by instance, then seed by seed."""
    rangs = [(i, g) for i in instances for g in GRAINES]
    return {p for rang, p in enumerate(rangs) if rang % TRANCHES == k}


def rangees(table):
    """The rows of a table as (instance, customers, seed, cost, routes)."""
    mots = [l.split() for l in table.splitlines()]
    return sorted(tuple(m[:5]) for m in mots if len(m) > 5 and m[1].isdigit() and m[2].isdigit())


def verifier_tranches(dossier, instances, local):
    """Every task's file holds exactly the pairs of its shard, each as the
    local batch made it, and their merge shows the local batch's rows."""
    fichiers = [dossier / "resultats" / f"tranche-{k}.jsonl" for k in range(TRANCHES)]
    for k, fichier in enumerate(fichiers):
        verifier(fichier.exists(), f"{fichier} absent")
        records = lire(fichier)
        verifier(set(records) == paires_de_la_tranche(instances, k),
                 f"{fichier} : paires {sorted(records)}, attendues {sorted(paires_de_la_tranche(instances, k))}")
        for cle, r in records.items():
            verifier(r == local[cle], f"{fichier} : {cle} diffère du lot local :\n{r}\n---\n{local[cle]}")
    fusion = lancer(["build/release/vrp", "--merge", *fichiers], cwd=dossier)
    attendu = lancer(["build/release/vrp", "--merge", "local.jsonl"], cwd=dossier)
    verifier(rangees(fusion) == rangees(attendu) and len(rangees(fusion)) == len(local),
             f"fusion des tranches :\n{fusion}\n---\nfusion du lot local :\n{attendu}")
    return {f: f.read_bytes() for f in fichiers}


def lot_local(dossier, instances):
    lancer(["build/release/vrp", "--seeds", PLAGE, "--jobs", "2", *COURT, "--quiet", "--json-lines", "local.jsonl",
            *instances], cwd=dossier)
    local = lire(dossier / "local.jsonl")
    verifier(len(local) == len(GRAINES) * len(instances), f"lot local : {len(local)} exécutions")
    return local


def reprise(dossier, instances, local, avant, relancer):
    """Loses one task's file, runs the campaign again, and checks that the
    other files are untouched and the lost one made again whole."""
    perdu = dossier / "resultats" / f"tranche-{PERDUE}.jsonl"
    perdu.unlink()
    relancer()
    apres = verifier_tranches(dossier, instances, local)
    for fichier, contenu in avant.items():
        if fichier != perdu:
            verifier(apres[fichier] == contenu, f"{fichier} : une tranche complète a été refaite")
    return f"tranche {PERDUE} perdue puis refaite seule ({len(paires_de_la_tranche(instances, PERDUE))} paires)"


# --- Slurm -------------------------------------------------------------------

def mourir_avec_le_parent():
    """A daemon ends with the test even if the test is killed."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def ports_libres(n):
    prises = [socket.socket() for _ in range(n)]
    for s in prises:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in prises]
    for s in prises:
        s.close()
    return ports


def attendre(condition, quoi, delai=60):
    fin = time.monotonic() + delai
    while time.monotonic() < fin:
        if condition():
            return
        time.sleep(0.2)
    raise Echec(f"{quoi} : rien après {delai} s")


class Grappe:
    """One node that is its own controller, on the loopback address."""

    def __init__(self, dossier):
        self.dossier = dossier
        self.demons = []
        self.env = dict(os.environ, SLURM_CONF=str(dossier / "slurm.conf"))

    def demon(self, nom, commande, env=None):
        journal = open(self.dossier / f"{nom}.sortie", "w")
        p = subprocess.Popen(commande, stdout=journal, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             env=env or self.env, preexec_fn=mourir_avec_le_parent)
        self.demons.append((nom, p))
        return p

    def reussit(self, *commande):
        return subprocess.run(commande, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=30).returncode == 0

    def demarrer(self):
        d = self.dossier
        d.chmod(0o755)  # munged wants its socket's folders open to everyone
        prise = d / "munge.socket"
        lancer(["mungekey", "--create", f"--keyfile={d / 'munge.key'}"])
        self.demon("munged", ["munged", "--foreground", f"--key-file={d / 'munge.key'}", f"--socket={prise}",
                              f"--pid-file={d / 'munged.pid'}", f"--log-file={d / 'munged.log'}",
                              f"--seed-file={d / 'munged.seed'}"], env=dict(os.environ))
        attendre(prise.exists, "munged")
        for sous_dossier in ("etat", "spool"):
            (d / sous_dossier).mkdir()
        noeud = socket.gethostname().split(".")[0]
        controleur, esclave = ports_libres(2)
        (d / "slurm.conf").write_text("\n".join([
            "ClusterName=vrp-essai",
            f"SlurmctldHost={noeud}(127.0.0.1)",
            f"SlurmctldPort={controleur}",
            f"SlurmdPort={esclave}",
            "AuthType=auth/munge",
            "CredType=cred/munge",
            f"AuthInfo=socket={prise}",
            "SlurmUser=root",
            "SlurmdUser=root",
            f"StateSaveLocation={d / 'etat'}",
            f"SlurmdSpoolDir={d / 'spool'}",
            f"SlurmctldPidFile={d / 'slurmctld.pid'}",
            f"SlurmdPidFile={d / 'slurmd.pid'}",
            f"SlurmctldLogFile={d / 'slurmctld.log'}",
            f"SlurmdLogFile={d / 'slurmd.log'}",
            "ProctrackType=proctrack/linuxproc",
            "TaskPlugin=task/none",
            "MpiDefault=none",
            "SelectType=select/cons_tres",
            "SelectTypeParameters=CR_CPU",
            "JobAcctGatherType=jobacct_gather/none",
            "AccountingStorageType=accounting_storage/none",
            "ReturnToService=2",
            # Two cores whatever the machine has: the node is what the file says.
            "SlurmdParameters=config_overrides",
            f"NodeName={noeud} NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN",
            "PartitionName=essai Nodes=ALL Default=YES MaxTime=INFINITE State=UP",
        ]) + "\n")
        self.demon("slurmctld", ["slurmctld", "-D", "-c"])
        attendre(lambda: self.reussit("scontrol", "ping"), "slurmctld")
        self.demon("slurmd", ["slurmd", "-D"])
        attendre(lambda: subprocess.run(["sinfo", "-h", "-N", "-o", "%t"], env=self.env, text=True,
                                        stdout=subprocess.PIPE).stdout.strip() == "idle", "slurmd")

    def arreter(self):
        for nom, p in reversed(self.demons):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def journaux(self):
        files = subprocess.run(["squeue", "-o", "%i %T %r"], env=self.env, text=True, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=30).stdout
        return f"--- squeue\n{files}" + "".join(f"--- {f.name}\n{f.read_text(errors='replace')[-3000:]}"
                       for f in sorted(self.dossier.iterdir()) if f.suffix in (".sortie", ".log"))


def test_slurm(a):
    if os.geteuid() != 0:
        print("SKIP : le test de Slurm démarre munged, slurmctld et slurmd, qui ne tournent que sous root ; "
              "il n'est pas fait")
        return SAUT
    manquants = [c for c in ("mungekey", "munged", "slurmctld", "slurmd", "sbatch") if not shutil.which(c)]
    if manquants:
        return absents(" ".join(manquants))
    dossier = a.travail / "campagne"
    instances = campagne(a, dossier)
    local = lot_local(dossier, instances)
    grappe = Grappe(Path(tempfile.mkdtemp(prefix="vrp-slurm-")))
    debut = time.monotonic()
    try:
        grappe.demarrer()

        def soumettre(*options):
            sortie = lancer(["sbatch", "--wait", f"--array=0-{TRANCHES - 1}", *options, "bench/slurm-campagne.sh",
                             PLAGE, *COURT, *instances], delai=240, cwd=dossier, env=grappe.env)
            # Each task's log shows its progress up to all of its pairs.
            travail = sortie.split()[-1]
            for k in range(TRANCHES):
                journal = (dossier / f"slurm-{travail}_{k}.out").read_text()
                n = len(paires_de_la_tranche(instances, k))
                verifier(f"\n{n}/{n} faites" in "\n" + journal, f"tâche {k} : son journal\n{journal}")

        soumettre()
        avant = verifier_tranches(dossier, instances, local)
        print(f"slurm : {TRANCHES} tâches, {len(local)} paires identiques au lot local (coûts, routes, étapes)")
        print(f"slurm : {reprise(dossier, instances, local, avant, lambda: soumettre('--cpus-per-task=2'))}")
    except (Echec, subprocess.SubprocessError) as e:
        raise Echec(f"{e}\n{grappe.journaux()}")
    finally:
        grappe.arreter()
        shutil.rmtree(grappe.dossier, ignore_errors=True)
    print(f"slurm : {time.monotonic() - debut:.1f} s de la grappe démarrée à la grappe arrêtée")
    return 0


# --- GNU parallel ------------------------------------------------------------

def test_parallel(a):
    if not shutil.which("parallel"):
        return absents("parallel")
    dossier = a.travail / "campagne"
    instances = campagne(a, dossier)
    local = lot_local(dossier, instances)
    (dossier / "resultats").mkdir()
    # The README's line, two slots on this host in place of three hosts; its
    # own folder for parallel's files, none in the user's home.
    ligne = ["parallel", "--sshlogin", "2/:", "--workdir", dossier, "build/release/vrp", "--seeds", PLAGE,
             "--jobs", "1", "--shard", f"{{}}/{TRANCHES}", "--resume", "--quiet", *COURT, "--json-lines",
             "resultats/tranche-{}.jsonl", *instances, ":::", *map(str, range(TRANCHES))]
    env = dict(os.environ, PARALLEL_HOME=str(a.travail / "parallel"))
    lancer(ligne, cwd=dossier, env=env)
    avant = verifier_tranches(dossier, instances, local)
    print(f"parallel : {TRANCHES} tranches, {len(local)} paires identiques au lot local (coûts, routes, étapes)")
    print(f"parallel : {reprise(dossier, instances, local, avant, lambda: lancer(ligne, cwd=dossier, env=env))}")
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cas", choices=["slurm", "parallel"])
    p.add_argument("--vrp", required=True)
    p.add_argument("--generateur", required=True)
    p.add_argument("--travail", required=True, type=Path, help="folder of the files made (emptied first)")
    a = p.parse_args()
    # ctest's time limit and a user's kill stop the daemons on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ÉCHEC : arrêté par SIGTERM"))
    shutil.rmtree(a.travail, ignore_errors=True)
    a.travail.mkdir(parents=True)
    try:
        statut = test_slurm(a) if a.cas == "slurm" else test_parallel(a)
    except (Echec, subprocess.SubprocessError, OSError) as e:
        print(f"ÉCHEC : {e}", file=sys.stderr)
        return 1
    return statut


if __name__ == "__main__":
    sys.exit(main())
