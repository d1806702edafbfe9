# The module's instances and checker: files read as the program reads them,
# data checked as files are, and the checker on given routes.
import numpy as np
import pytest

import vrp


def routes_du_sol(chemin):
    """The routes and the cost of a CVRPLIB solution file."""
    routes, cout = [], None
    for ligne in chemin.read_text().splitlines():
        if ligne.startswith("Route"):
            routes.append([int(c) for c in ligne.split(":")[1].split()])
        elif ligne.startswith("Cost"):
            cout = int(ligne.split()[1])
    return routes, cout


def matrice(instance):
    n = instance.customers
    return [[instance.distance(i, j) for j in range(n + 1)] for i in range(n + 1)]


def test_fichier_lu_et_solution_publiee_acceptee(cvrplib):
    instance = vrp.read(str(cvrplib / "E-n13-k4.vrp"))
    assert (instance.customers, instance.capacity, instance.name) == (12, 6000, "E-n13-k4")
    assert instance.path == str(cvrplib / "E-n13-k4.vrp")
    routes, cout = routes_du_sol(cvrplib / "E-n13-k4.sol")
    verdict = vrp.check(instance, routes)
    assert verdict.feasible and verdict.violations == []
    assert verdict.cost == cout == sum(verdict.route_costs)
    assert sum(verdict.route_loads) == sum(instance.quantities)
    assert all(charge <= instance.capacity for charge in verdict.route_loads)


@pytest.mark.parametrize("forme", [list, np.array, lambda m: np.array(m, dtype=np.float64)])
def test_instance_de_donnees_comme_le_fichier(cvrplib, forme):
    lue = vrp.read(str(cvrplib / "E-n13-k4.vrp"))
    faite = vrp.Instance(forme(matrice(lue)), forme(lue.quantities), lue.capacity, name="copie")
    assert (faite.customers, faite.capacity, faite.name, faite.path) == (12, 6000, "copie", None)
    assert matrice(faite) == matrice(lue)
    routes, cout = routes_du_sol(cvrplib / "E-n13-k4.sol")
    assert vrp.check(faite, routes).cost == cout


def test_coordonnees(cvrplib):
    instance = vrp.read(str(cvrplib / "CMT1.vrp"))
    points = instance.coordinates
    assert len(points) == instance.customers + 1
    faite = vrp.Instance(matrice(instance), instance.quantities, instance.capacity, np.array(points))
    assert faite.coordinates == points
    assert vrp.read(str(cvrplib / "E-n13-k4.vrp")).coordinates is None


CARRE = [[0, 4, 5], [4, 0, 3], [5, 3, 0]]


@pytest.mark.parametrize(
    "distances, quantites, capacite, raison",
    [
        ([[0, 1], [1, 0, 2]], [0, 1], 2, "longueurs différentes"),
        ([[0, 1, 2], [1, 0, 1]], [0, 1], 3, "matrice carrée est attendue, pas 2 × 3"),
        ([0, 1, 1, 0], [0, 1], 3, "2 dimensions attendues, 1 données"),
        (CARRE, [0, 1], 3, "2 valeurs pour une matrice de 3 × 3"),
        (CARRE, [[0, 1, 1]], 3, "quantities : 1 dimension attendue, 2 données"),
        ([[0, 1.5], [1, 0]], [0, 1], 2, "la valeur 1.5 de 0 à 1 n'est pas un entier"),
        ([[0, float("nan")], [1, 0]], [0, 1], 2, "la valeur nan de 0 à 1 n'est pas un entier"),
        ([[0, 2**40], [1, 0]], [0, 1], 2, "dépasse les entiers de 32 bits"),
        ([["0", "1"], ["1", "0"]], [0, 1], 2, "des nombres entiers sont attendus"),
        (CARRE, [0, 1, -1], 3, "quantité -1 du client 2 hors de 0 à la capacité 3"),
        (CARRE, [0, 1, 4], 3, "quantité 4 du client 2 hors de 0 à la capacité 3"),
        (CARRE, [0, 1, 1], 0, "capacité 0 inférieure à 1"),
        (CARRE, [2, 1, 1], 3, "quantité 2 donnée au dépôt"),
        ([[0, -4, 5], [4, 0, 3], [5, 3, 0]], [0, 1, 1], 3, "distance négative -4 de 0 à 1"),
        ([[0]], [0], 1, "au moins un client est attendu"),
        ([[0, 2**30], [1, 0]], [0, 1], 2, "dépasseraient un coût de 32 bits"),
    ],
)
def test_donnees_refusees_avec_la_raison(distances, quantites, capacite, raison):
    with pytest.raises(ValueError, match=raison):
        vrp.Instance(distances, quantites, capacite)


def test_fichiers_absent_et_refuse(tmp_path):
    with pytest.raises(OSError, match="Echec de l'ouverture du fichier"):
        vrp.read(str(tmp_path / "absent.vrp"))
    refuse = tmp_path / "refuse.txt"
    refuse.write_text("2 10 0\n0 1 1\n1 0 1\n1 1 0\n1 3\n2 11\n")
    with pytest.raises(ValueError, match=f"Instance refusée, fichier {refuse} : quantité 11 du client 2"):
        vrp.read(str(refuse))


def test_durees_lues_et_faites(cvrplib):
    lue = vrp.read(str(cvrplib / "CMT6.vrp"))
    assert lue.duration_limit == 200 and lue.service_times[:3] == [0, 10, 10]
    assert vrp.read(str(cvrplib / "CMT1.vrp")).duration_limit is None
    # Customers 4 and 5 away, with service times of 2 and 1: 10 and 11 alone in a route.
    faite = vrp.Instance(CARRE, [0, 1, 1], 3, duration_limit=11, service_times=[0, 2, 1])
    assert (faite.duration_limit, faite.service_times) == (11, [0, 2, 1])
    seules = vrp.check(faite, [[1], [2]])
    assert seules.feasible and seules.route_durations == [10, 11]
    ensemble = vrp.check(faite, [[1, 2]])
    assert not ensemble.feasible and ensemble.route_durations == [15]
    assert ensemble.violations == ["tournée 1 : durée 15 (longueur 12, service 3) au-delà de la limite 11"]
    with pytest.raises(ValueError, match="client 2 : seul dans sa tournée, il lui faut 11"):
        vrp.Instance(CARRE, [0, 1, 1], 3, duration_limit=10.5, service_times=[0, 2, 1])
    with pytest.raises(ValueError, match="2 temps de service pour 3 sommets"):
        vrp.Instance(CARRE, [0, 1, 1], 3, service_times=[0, 2])


def test_violations_du_controleur():
    instance = vrp.Instance(CARRE, [0, 2, 2], 3)
    assert vrp.check(instance, [[1], [2]]).route_costs == [8, 10]
    verdict = vrp.check(instance, [[1, 2], [1, 7], []])
    assert not verdict.feasible and not verdict
    assert verdict.violations == [
        "tournée 2 : client 7 inconnu",
        "tournée 3 : tournée vide",
        "tournée 1 : chargée à 4 pour une capacité de 3",
        "client 1 servi 2 fois (tournée 1, tournée 2)",
    ]
    assert (verdict.route_loads, verdict.route_costs, verdict.cost) == ([4, 2, 0], [12, 8, 0], 20)
    assert vrp.check(instance, []).violations == ["client 1 non servi", "client 2 non servi"]
