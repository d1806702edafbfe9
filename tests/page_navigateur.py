#!/usr/bin/env python3
"""The run page (--html) as the program writes it and as a browser shows it.

structure: runs the solver on small instances with --json, --sol and --html,
  parses each page as strict XML and checks it against the run record and the
  .sol file (one path per route, each customer in its route's colour, the
  same colour in the legend and the table, one mark per solution of each
  stage, the routes table equal to the .sol file) and that it refers to
  nothing outside. A batch's summary page lists every run and links each
  instance to the page of its best run, which passes the same checks.
navigateur: loads the pages in headless Chromium, on instances of different
  shapes (clustered customers, a depot in a corner with more routes than the
  palette has colours, long routes): the page's script runs to its end
  without an error; at 1280 x 800 the map and its legend lie inside the
  window and are drawn (pixels of the screenshot); customers are filled with
  their route's colour, routes are told apart (colours at least 20 apart in
  CIELAB for the first 20, a dash pattern past the palette); the charts'
  labels overlap neither each other nor the convergence curve; the wheel
  zooms the map, a drag pans it and the reset button restores it; a click
  on a column title of a batch's summary sorts its rows. Skipped, with the
  reason, where Chromium is not installed.
"""

import argparse
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

sys.dont_write_bytecode = True
SOURCES = Path(__file__).resolve().parent
SAUT = 77  # ctest's skip status for these tests
LARGEUR, HAUTEUR = 1280, 800


def local(balise):
    return balise.rsplit("}", 1)[-1]


def elements(racine, nom, classe=None):
    for e in racine.iter():
        if local(e.tag) == nom and (classe is None or classe in e.get("class", "").split()):
            yield e


def par_id(racine, ident):
    return next((e for e in racine.iter() if e.get("id") == ident), None)


def texte(e):
    return "".join(e.itertext())


class Echec(Exception):
    pass


def verifier(condition, message):
    if not condition:
        raise Echec(message)


# Short runs: one pass of each cycle, two regression trees.
COURTES = ["--param", "NBRPREMIERCYCLE=1", "--param", "NBRDEUXIEMECYCLE=1", "--param", "NBRDERUNSREGRESSIONRECURSIVE=2"]


def lancer(vrp, instance, dossier, nom, graine=1):
    fichiers = {c: dossier / f"{nom}.{c}" for c in ("json", "sol", "html")}
    r = subprocess.run([vrp, "--seed", str(graine), "--quiet", *COURTES, "--json", fichiers["json"], "--sol",
                        fichiers["sol"], "--html", fichiers["html"], instance],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=1200)
    verifier(r.returncode == 0, f"vrp {instance} : statut {r.returncode}\n{r.stderr}")
    return fichiers


def instances(generateur, dossier):
    """Small instances of different shapes: clustered customers, a depot in a corner with more routes than the
    palette's colours, long routes, one with a best known cost, and one without coordinates."""
    cas = [("quatre", SOURCES / "fixtures" / "quatre_euc2d.vrp", True),
           ("matrice", SOURCES / "fixtures" / "quatre.txt", False),
           # A public instance with its best known solution beside it: the charts draw that cost.
           ("publique", SOURCES.parent / "instances" / "cvrplib" / "P-n16-k8.vrp", True)]
    for nom, options in (("groupes", ["--clients", "50", "--placement", "groupes", "--par-tournee", "7"]),
                         ("coin", ["--clients", "60", "--depot", "coin", "--par-tournee", "2"]),
                         ("longues", ["--clients", "36", "--par-tournee", "12"])):
        chemin = dossier / f"{nom}.vrp"
        subprocess.run([generateur, "--graine", "11", *options, "--format", "vrp", "--sortie", chemin], check=True)
        cas.append((nom, chemin, True))
    return cas


COULEUR = re.compile(r"#[0-9a-f]{6}")


def verifier_couleurs(page, racine, chemins, routes_sol):
    """Each route's colour, a #rrggbb stroke, fills its customers and marks its legend entry and table row."""
    trait = {}
    for chemin in chemins:
        route = chemin.get("data-route")
        verifier(COULEUR.fullmatch(chemin.get("stroke", "")), f"{page} : route {route} : trait {chemin.get('stroke')}")
        trait[route] = (chemin.get("stroke"), chemin.get("stroke-dasharray", ""))
    clients_de = {str(k): set(l.split(":", 1)[1].split()) for k, l in enumerate(routes_sol, 1)}
    clients = list(elements(racine, "circle", "client"))
    verifier(len(clients) == sum(map(len, clients_de.values())), f"{page} : {len(clients)} clients dessinés")
    for c in clients:
        route, numero = c.get("data-route"), re.match(r"client (\d+),", texte(c)).group(1)
        verifier(route in trait and numero in clients_de[route], f"{page} : client {numero} dans la route {route}")
        verifier(c.get("fill") == trait[route][0], f"{page} : client {numero} : {c.get('fill')} pour {trait[route]}")
    for nom in ("legende", "routes"):
        for e in par_id(racine, nom).iter():
            if e.get("data-route") is None:
                continue
            ligne = next(elements(e, "line"))
            verifier((ligne.get("stroke"), ligne.get("stroke-dasharray", "")) == trait[e.get("data-route")],
                     f"{page} : {nom}, route {e.get('data-route')} : {ligne.attrib} pour {trait[e.get('data-route')]}")


def verifier_structure(page, enregistrement, sol, avec_carte):
    contenu = page.read_text(encoding="utf-8")
    try:
        racine = ET.fromstring(contenu)
    except ET.ParseError as e:
        raise Echec(f"{page} : pas du XML bien formé : {e}")

    # Nothing comes from outside: no source, import, url() or link element,
    # and no link with a scheme.
    for e in racine.iter():
        verifier("src" not in e.attrib, f"{page} : attribut src sur <{local(e.tag)}>")
        verifier(local(e.tag) != "link", f"{page} : élément <link>")
        verifier(not re.match(r"[A-Za-z][A-Za-z0-9+.-]*:", e.get("href", "")), f"{page} : lien externe {e.get('href')}")
    verifier("@import" not in contenu and "url(" not in contenu, f"{page} : ressource de style externe")

    routes_sol = [l for l in sol.splitlines() if l.startswith("Route #")]
    chemins = list(elements(racine, "path", "tournee"))
    if avec_carte:
        verifier(len(chemins) == len(routes_sol), f"{page} : {len(chemins)} chemins pour {len(routes_sol)} routes")
        for chemin, ligne in zip(chemins, routes_sol):
            clients = len(ligne.split(":", 1)[1].split())
            points = len(re.findall(r"[ML]", chemin.get("d")))
            verifier(points == clients + 2, f"{page} : {ligne} tracée par {points} points")
        legende = par_id(racine, "legende")
        verifier(legende is not None and len(list(elements(legende, "li"))) == len(routes_sol),
                 f"{page} : la légende ne liste pas chaque route")
        verifier_couleurs(page, racine, chemins, routes_sol)
    else:
        verifier(not chemins and par_id(racine, "dessin") is None, f"{page} : une carte sans coordonnées")
        verifier(any(True for _ in elements(par_id(racine, "carte"), "p", "note")), f"{page} : pas de note")

    etapes = list(elements(racine, "g", "etape"))
    verifier(len(etapes) == len(enregistrement["stages"]), f"{page} : {len(etapes)} étapes dessinées")
    for g in etapes:
        etape = enregistrement["stages"][int(g.get("data-etape"))]
        marques = list(elements(g, "circle", "marque"))
        verifier(len(marques) == len(etape["costs"]),
                 f"{page} : {etape['name']} : {len(marques)} marques pour {len(etape['costs'])} solutions")
        meilleures = [texte(m) for m in elements(g, "circle", "meilleure")]
        verifier(meilleures == [f"coût {min(etape['costs'])}"], f"{page} : {etape['name']} : meilleure {meilleures}")

    table = par_id(racine, "routes")
    lignes = []
    for tr in elements(next(elements(table, "tbody")), "tr"):
        cellules = [texte(td) for td in elements(tr, "td")]
        lignes.append(f"{cellules[0]}: {cellules[1]}".rstrip())
    cout = texte(list(elements(next(elements(table, "tfoot")), "th"))[-1])
    reconstitue = "\n".join(lignes + [f"Cost {cout}"]) + "\n"
    verifier(reconstitue == sol, f"{page} : le tableau des routes diffère du .sol :\n{reconstitue}\n---\n{sol}")

    titre = texte(next(elements(racine, "h1")))
    verifier(enregistrement["instance"]["name"] in titre and str(enregistrement["best"]["cost"]) in titre,
             f"{page} : en-tête {titre!r}")


def lancer_lot(vrp, cas, dossier):
    """A batch of two seeds over the instances: its records, its summary page and its folder of pages."""
    r = subprocess.run([vrp, "--seeds", "1-2", "--jobs", "2", "--quiet", *COURTES, "--json-lines",
                        dossier / "lot.jsonl", "--html", dossier / "lot.html", *[c[1] for c in cas]],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=1200)
    verifier(r.returncode == 0, f"lot : statut {r.returncode}\n{r.stderr}")
    records = [json.loads(l) for l in (dossier / "lot.jsonl").read_text().splitlines()]
    return dossier / "lot.html", records


def sol_du_record(r):
    """The .sol text of a run as its record gives it."""
    return "".join(f"Route #{k}: {' '.join(map(str, route))}\n" for k, route in enumerate(r["best"]["routes"], 1)) + \
        f"Cost {r['best']['cost']}\n"


def verifier_lot(page, records, cas):
    """The summary lists every run and links each instance to the page of its best run, itself a run page."""
    racine = ET.fromstring(page.read_text(encoding="utf-8"))
    executions = par_id(racine, "table-executions")
    lignes = list(elements(next(elements(executions, "tbody")), "tr"))
    verifier(len(lignes) == len(records), f"{page} : {len(lignes)} lignes pour {len(records)} exécutions")
    par_instance = list(elements(next(elements(par_id(racine, "table-instances"), "tbody")), "tr"))
    verifier(len(par_instance) == len(cas), f"{page} : {len(par_instance)} instances")
    # Each linked page names its instance's path in its header.
    pages = {}
    for lien in elements(par_id(racine, "table-instances"), "a"):
        cible = page.parent / lien.get("href")
        verifier(cible.is_file(), f"{page} : le lien {lien.get('href')} ne mène à aucun fichier")
        chemin = texte(next(elements(par_id(ET.fromstring(cible.read_text(encoding="utf-8")), "entete"), "code")))
        pages[chemin] = cible
    for nom, instance, avec_carte in cas:
        siens = [r for r in records if r["instance"]["path"] == str(instance)]
        meilleur = min(siens, key=lambda r: (r["best"]["cost"], r["seed"]))
        verifier(str(instance) in pages, f"{page} : pas de lien vers la page de {nom}")
        verifier_structure(pages[str(instance)], meilleur, sol_du_record(meilleur), avec_carte)
    return len(records)


def structure(a):
    cas = instances(a.generateur, a.travail)
    for nom, instance, avec_carte in cas:
        f = lancer(a.vrp, instance, a.travail, nom)
        verifier_structure(f["html"], json.loads(f["json"].read_text()), f["sol"].read_text(), avec_carte)
        print(f"{nom} : page conforme au compte rendu et au .sol")
    page, records = lancer_lot(a.vrp, cas, a.travail)
    print(f"lot : {verifier_lot(page, records, cas)} exécutions, chaque instance liée à sa meilleure")


# ---- The browser ---------------------------------------------------------------------

def chromium():
    for nom in ("chromium", "chromium-browser"):
        if shutil.which(nom):
            return shutil.which(nom)
    return None


def navigateur(binaire, page, *actions):
    profil = tempfile.mkdtemp(prefix="vrp-chromium-")
    try:
        options = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--hide-scrollbars", f"--user-data-dir={profil}", f"--window-size={LARGEUR},{HAUTEUR}"]
        if os.geteuid() == 0:
            options.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        r = subprocess.run([binaire, *options, *actions, page.resolve().as_uri()], capture_output=True, text=True,
                           timeout=300)
        verifier(r.returncode == 0, f"chromium {actions} : statut {r.returncode}\n{r.stderr[-2000:]}")
        return r.stdout
    finally:
        shutil.rmtree(profil, ignore_errors=True)


# A script added to a copy of the page, after the page's own: where the map,
# the legend and the header lie once laid out, whether the legend scrolls,
# what the pointer entering then leaving a legend entry marks, the colours as
# drawn, the boxes of the charts' labels and points of the convergence curve,
# and the map's view box through a zoom, a drag and a reset.
MESURE = """<script>//<![CDATA[
(function () {
  var m = {};
  var tous = function (selecteur) { return Array.prototype.slice.call(document.querySelectorAll(selecteur)); };
  ['dessin', 'legende', 'entete'].forEach(function (id) {
    var e = document.getElementById(id);
    if (!e) return;
    var r = e.getBoundingClientRect();
    m[id] = [r.left, r.top, r.right, r.bottom, e.scrollHeight, e.clientHeight];
  });
  var actifs = function () {
    return tous('.actif').map(function (e) { return e.tagName.toLowerCase() + ' ' + e.getAttribute('data-route'); });
  };
  var entree = document.querySelector('#legende li:nth-child(2)') || document.querySelector('#legende li');
  if (entree) {
    entree.dispatchEvent(new MouseEvent('mouseenter'));
    m.survol = {route: entree.getAttribute('data-route'), actifs: actifs(),
                carte: document.getElementById('dessin').classList.contains('survol')};
    entree.dispatchEvent(new MouseEvent('mouseleave'));
    m.survol.apres = actifs();
  }
  m.routes = tous('#dessin path.tournee').map(function (p) {
    return [p.getAttribute('data-route'), getComputedStyle(p).stroke, p.getAttribute('stroke-dasharray') || ''];
  });
  m.clients = tous('#dessin circle.client').map(function (c) {
    return [c.getAttribute('data-route'), getComputedStyle(c).fill];
  });
  var boites = function (selecteur) {
    return tous(selecteur).map(function (t) {
      var r = t.getBoundingClientRect(), cadre = t.ownerSVGElement.getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom, t.textContent, [cadre.left, cadre.top, cadre.right, cadre.bottom]];
    });
  };
  m.textes = {etapes: boites('#etapes svg text'), convergence: boites('#convergence svg text')};
  var courbe = document.querySelector('#convergence path.meilleur-cout');
  if (courbe) {
    var longueur = courbe.getTotalLength(), ctm = courbe.getScreenCTM();
    m.courbe = [];
    for (var i = 0; i <= 600; ++i) {
      var p = courbe.getPointAtLength(longueur * i / 600).matrixTransform(ctm);
      m.courbe.push([p.x, p.y]);
    }
  }
  var dessin = document.getElementById('dessin');
  if (dessin) {
    var r = dessin.getBoundingClientRect(), client = dessin.querySelector('circle.client');
    var vue = function () { return [dessin.getAttribute('viewBox'), client.getAttribute('r')]; };
    m.vues = [vue()];
    dessin.dispatchEvent(new WheelEvent('wheel', {deltaY: -500, clientX: r.left + r.width / 3,
                                                  clientY: r.top + r.height / 3, bubbles: true, cancelable: true}));
    m.vues.push(vue());
    var pointeur = function (genre, x, y) {
      dessin.dispatchEvent(new PointerEvent(genre, {pointerId: 1, button: 0, clientX: x, clientY: y, bubbles: true}));
    };
    pointeur('pointerdown', r.left + 200, r.top + 200);
    pointeur('pointermove', r.left + 150, r.top + 170);
    pointeur('pointerup', r.left + 150, r.top + 170);
    m.vues.push(vue());
    document.getElementById('zoom-initial').click();
    m.vues.push(vue());
  }
  document.documentElement.setAttribute('data-mesure', JSON.stringify(m));
})();
//]]></script>
"""


def cielab(rgb):
    """CIELAB (D65) of an sRGB colour."""
    lineaire = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in (v / 255 for v in rgb)]
    matrice = [(0.4124564, 0.3575761, 0.1804375), (0.2126729, 0.7151522, 0.0721750),
               (0.0193339, 0.1191920, 0.9503041)]
    xyz = [sum(a * c for a, c in zip(ligne, lineaire)) / n for ligne, n in zip(matrice, (0.95047, 1.0, 1.08883))]
    f = [t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116 for t in xyz]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def rgb(calcule):
    """The channels of a computed colour, "rgb(31, 119, 180)"."""
    return tuple(int(v) for v in re.findall(r"\d+", calcule)[:3])


def verifier_routes_distinctes(page, mesure):
    """Customers take their route's colour as drawn; the first 20 routes' colours are 20 apart in ΔE*ab, and
    any two routes whose colours are nearer differ by their dashes."""
    trait = {route: (rgb(couleur), tirets) for route, couleur, tirets in mesure["routes"]}
    for route, fond in mesure["clients"]:
        verifier(route in trait and rgb(fond) == trait[route][0], f"{page} : client de la route {route} peint {fond}")
    routes = sorted(trait, key=int)
    for i, a in enumerate(routes):
        for b in routes[i + 1:]:
            ecart = math.dist(cielab(trait[a][0]), cielab(trait[b][0]))
            if int(b) <= 20:
                verifier(ecart >= 20, f"{page} : routes {a} et {b} à {ecart:.1f} l'une de l'autre (ΔE*ab)")
            elif ecart < 20:
                verifier(trait[a][1] != trait[b][1], f"{page} : routes {a} et {b} tracées de même : {trait[a]}")
    return len(routes)


def chevauchent(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def verifier_etiquettes(page, mesure):
    """No two labels of a chart overlap, none is cut by the chart's edge, and no label of the convergence lies on
    its curve."""
    for graphique, boites in mesure["textes"].items():
        for a in boites:
            cadre = a[5]
            verifier(a[0] >= cadre[0] - 0.5 and a[1] >= cadre[1] - 0.5 and a[2] <= cadre[2] + 0.5
                     and a[3] <= cadre[3] + 0.5, f"{page} : {graphique} : « {a[4]} » dépasse du graphique {cadre}")
        for i, a in enumerate(boites):
            for b in boites[i + 1:]:
                verifier(not chevauchent(a, b), f"{page} : {graphique} : « {a[4]} » et « {b[4]} » se chevauchent")
    for boite in mesure["textes"]["convergence"]:
        sur = [p for p in mesure.get("courbe", []) if boite[0] <= p[0] <= boite[2] and boite[1] <= p[1] <= boite[3]]
        verifier(not sur, f"{page} : « {boite[4]} » posé sur la courbe en {sur[:1]}")
    return sum(map(len, mesure["textes"].values()))


def verifier_zoom(page, vues):
    """The wheel zooms in (a smaller view box, customers no larger on screen), a drag moves the view, the reset
    button brings back the whole map."""
    boite = [[float(v) for v in vue.split()] for vue, _ in vues]
    verifier(boite[1][2] < boite[0][2] * 0.9 and boite[1][3] < boite[0][3] * 0.9, f"{page} : la molette : {vues[:2]}")
    verifier(float(vues[1][1]) < float(vues[0][1]), f"{page} : les clients grossissent avec le zoom : {vues[:2]}")
    verifier(boite[2][2:] == boite[1][2:] and boite[2][:2] != boite[1][:2], f"{page} : le glisser : {vues[1:3]}")
    verifier(vues[3] == vues[0], f"{page} : la carte entière : {vues[3]} au lieu de {vues[0]}")


def lire_png(chemin):
    """Width, height and rows of RGB triples of an 8-bit RGB or RGBA PNG."""
    donnees = chemin.read_bytes()
    verifier(donnees[:8] == b"\x89PNG\r\n\x1a\n", f"{chemin} : pas un PNG")
    p, idat = 8, b""
    while p < len(donnees):
        longueur, genre = struct.unpack(">I4s", donnees[p:p + 8])
        corps = donnees[p + 8:p + 8 + longueur]
        if genre == b"IHDR":
            largeur, hauteur, profondeur, couleur, _, _, entrelace = struct.unpack(">IIBBBBB", corps)
        elif genre == b"IDAT":
            idat += corps
        p += 12 + longueur
    verifier(profondeur == 8 and couleur in (2, 6) and entrelace == 0, f"{chemin} : format PNG non lu")
    n = 3 if couleur == 2 else 4
    brut = zlib.decompress(idat)
    pas = largeur * n
    lignes, precedente = [], bytearray(pas)
    for y in range(hauteur):
        filtre, ligne = brut[y * (pas + 1)], bytearray(brut[y * (pas + 1) + 1:(y + 1) * (pas + 1)])
        for i in range(pas):
            a = ligne[i - n] if i >= n else 0
            b = precedente[i]
            c = precedente[i - n] if i >= n else 0
            if filtre == 1:
                ligne[i] = (ligne[i] + a) & 255
            elif filtre == 2:
                ligne[i] = (ligne[i] + b) & 255
            elif filtre == 3:
                ligne[i] = (ligne[i] + (a + b) // 2) & 255
            elif filtre == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                ligne[i] = (ligne[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        lignes.append(bytes(ligne[i] for i in range(pas) if i % n < 3))
        precedente = ligne
    return largeur, hauteur, lignes


def part_encre(lignes, cadre, fond):
    """The share of the pixels in the box (left, top, right, bottom) that are not `fond`."""
    g, h, d, b = (int(round(v)) for v in cadre)
    total = encre = 0
    for y in range(max(h, 0), min(b, len(lignes))):
        ligne = lignes[y]
        for x in range(max(g, 0), min(d, len(ligne) // 3)):
            total += 1
            pixel = tuple(ligne[3 * x:3 * x + 3])
            encre += max(abs(pixel[k] - fond[k]) for k in range(3)) > 40
    return encre / max(total, 1)


def dans_la_fenetre(cadre, nom, page):
    g, h, d, b = cadre[:4]
    verifier(g >= 0 and h >= 0 and d <= LARGEUR and b <= HAUTEUR,
             f"{page} : {nom} hors de la fenêtre {LARGEUR}×{HAUTEUR} : {cadre[:4]}")


def verifier_navigateur(binaire, page, avec_carte, dossier):
    dom = navigateur(binaire, page, "--dump-dom")
    ouverture = re.search(r"<html[^>]*>", dom)
    verifier(ouverture and 'data-script="pret"' in ouverture.group(0),
             f"{page} : le script de la page ne s'est pas déroulé jusqu'au bout : {ouverture and ouverture.group(0)}")
    verifier("data-erreur" not in ouverture.group(0), f"{page} : erreur de script : {ouverture.group(0)}")

    copie = dossier / f"mesure-{page.name}"
    copie.write_text(page.read_text(encoding="utf-8").replace("</body>", MESURE + "</body>"), encoding="utf-8")
    mesure = re.search(r'data-mesure="([^"]*)"', navigateur(binaire, copie, "--dump-dom"))
    verifier(mesure, f"{page} : pas de mesure")
    cadres = json.loads(mesure.group(1).replace("&quot;", '"'))
    dans_la_fenetre(cadres["entete"], "l'en-tête", page)
    etiquettes = verifier_etiquettes(page, cadres)

    image = dossier / f"{page.stem}.png"
    navigateur(binaire, page, f"--screenshot={image}")
    largeur, hauteur, lignes = lire_png(image)
    verifier((largeur, hauteur) == (LARGEUR, HAUTEUR), f"{image} : {largeur}×{hauteur}")
    blanc = (255, 255, 255)
    verifier(part_encre(lignes, (0, 0, LARGEUR, HAUTEUR), blanc) > 0.01, f"{image} : capture vide")
    if not avec_carte:
        return "sans carte : la note à sa place"
    for nom in ("dessin", "legende"):
        verifier(nom in cadres, f"{page} : pas de {nom}")
        dans_la_fenetre(cadres[nom], nom, page)
    # The routes are drawn over the map's background; the legend has its text.
    encre_carte = part_encre(lignes, cadres["dessin"][:4], (0xfb, 0xfb, 0xf8))
    encre_legende = part_encre(lignes, cadres["legende"][:4], blanc)
    verifier(encre_carte > 0.005, f"{image} : carte vide ({encre_carte:.4f})")
    verifier(encre_legende > 0.01, f"{image} : légende vide ({encre_legende:.4f})")
    # Entering a legend entry marks that route's line, entry and table row, and
    # fades the others; leaving it marks nothing.
    survol = cadres.get("survol")
    verifier(survol is not None, f"{page} : pas de survol mesuré")
    r = survol["route"]
    attendus = [f"path {r}", f"li {r}", f"tr {r}"] + [f"circle {r}" for route, _ in cadres["clients"] if route == r]
    verifier(sorted(survol["actifs"]) == sorted(attendus) and survol["carte"] and survol["apres"] == [],
             f"{page} : survol de la route {r} : {survol}")
    routes = verifier_routes_distinctes(page, cadres)
    verifier_zoom(page, cadres["vues"])
    defile = cadres["legende"][4] > cadres["legende"][5]
    return (f"carte {encre_carte:.1%} encrée, légende {encre_legende:.1%}{' (défile)' if defile else ''}, "
            f"{routes} routes distinctes, {etiquettes} étiquettes sans chevauchement, zoom et retour")


# Sorts the runs table by its cost column twice, after the page's own script.
TRI = """<script>//<![CDATA[
(function () {
  var t = document.getElementById('table-executions');
  var th = t.tHead.rows[0].cells[2];
  var couts = function () {
    return Array.prototype.map.call(t.tBodies[0].rows, function (r) { return r.cells[2].getAttribute('data-v'); });
  };
  th.click();
  var montant = couts();
  th.click();
  document.documentElement.setAttribute('data-tri', JSON.stringify([montant, couts()]));
})();
//]]></script>
"""


def verifier_tri(binaire, page, dossier):
    """The summary's script runs, and a click on a column title sorts its rows by their values, then back."""
    dom = navigateur(binaire, page, "--dump-dom")
    ouverture = re.search(r"<html[^>]*>", dom).group(0)
    verifier('data-script="pret"' in ouverture and "data-erreur" not in ouverture, f"{page} : script : {ouverture}")
    copie = dossier / f"tri-{page.name}"
    copie.write_text(page.read_text(encoding="utf-8").replace("</body>", TRI + "</body>"), encoding="utf-8")
    tri = re.search(r'data-tri="([^"]*)"', navigateur(binaire, copie, "--dump-dom"))
    verifier(tri, f"{page} : pas de tri mesuré")
    montant, descendant = json.loads(tri.group(1).replace("&quot;", '"'))
    valeurs = [float(v) for v in montant]
    verifier(valeurs == sorted(valeurs) and [float(v) for v in descendant] == sorted(valeurs, reverse=True),
             f"{page} : tri par coût : {montant} puis {descendant}")
    return f"{len(valeurs)} exécutions triées par coût dans les deux sens"


def test_navigateur(a):
    binaire = chromium()
    if not binaire:
        print("SKIP : Chromium absent (paquet Debian « chromium » : apt-get install -y chromium) ; "
              "le test du navigateur n'est pas fait")
        return SAUT
    cas = instances(a.generateur, a.travail)
    for nom, instance, avec_carte in cas:
        f = lancer(a.vrp, instance, a.travail, nom)
        print(f"{nom} : {verifier_navigateur(binaire, f['html'], avec_carte, a.travail)}")
    page, _ = lancer_lot(a.vrp, cas, a.travail)
    print(f"lot : {verifier_tri(binaire, page, a.travail)}")
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cas", choices=["structure", "navigateur"])
    p.add_argument("--vrp", required=True)
    p.add_argument("--generateur", required=True)
    p.add_argument("--travail", required=True, type=Path, help="folder of the files made (emptied first)")
    a = p.parse_args()
    shutil.rmtree(a.travail, ignore_errors=True)
    a.travail.mkdir(parents=True)
    try:
        statut = structure(a) if a.cas == "structure" else test_navigateur(a)
    except (Echec, subprocess.SubprocessError) as e:
        print(f"ÉCHEC : {e}", file=sys.stderr)
        return 1
    return statut or 0


if __name__ == "__main__":
    sys.exit(main())
