#!/usr/bin/env python3
"""The run page (--html) as the program writes it and as a browser shows it.

structure: runs the solver on small instances with --json, --sol and --html,
  parses each page as strict XML and checks it against the run record and the
  .sol file (one path per route, one mark per solution of each stage, the
  routes table equal to the .sol file) and that it refers to nothing outside.
navigateur: loads the pages in headless Chromium: the page's script runs to
  its end without an error, and at 1280 x 800 the map and its legend lie
  inside the window and are drawn (pixels of the screenshot). Skipped, with
  the reason, where Chromium is not installed.
"""

import argparse
import json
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


def lancer(vrp, instance, dossier, nom, graine=1):
    fichiers = {c: dossier / f"{nom}.{c}" for c in ("json", "sol", "html")}
    r = subprocess.run([vrp, "--seed", str(graine), "--quiet", "--json", fichiers["json"], "--sol",
                        fichiers["sol"], "--html", fichiers["html"], instance],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=1200)
    verifier(r.returncode == 0, f"vrp {instance} : statut {r.returncode}\n{r.stderr}")
    return fichiers


def instances(generateur, dossier):
    """Small instances of different shapes: with coordinates, many routes, none."""
    cas = [("quatre", SOURCES / "fixtures" / "quatre_euc2d.vrp", True),
           ("matrice", SOURCES / "fixtures" / "quatre.txt", False)]
    for nom, options in (("groupes", ["--clients", "22", "--placement", "groupes"]),
                         ("tournees", ["--clients", "24", "--demandes", "grandes", "--par-tournee", "1.4"])):
        chemin = dossier / f"{nom}.vrp"
        subprocess.run([generateur, "--graine", "11", *options, "--format", "vrp", "--sortie", chemin], check=True)
        cas.append((nom, chemin, True))
    return cas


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


def structure(a):
    for nom, instance, avec_carte in instances(a.generateur, a.travail):
        f = lancer(a.vrp, instance, a.travail, nom)
        verifier_structure(f["html"], json.loads(f["json"].read_text()), f["sol"].read_text(), avec_carte)
        print(f"{nom} : page conforme au compte rendu et au .sol")


# ---- The browser ---------------------------------------------------------------------

def chromium():
    for nom in ("chromium", "chromium-browser"):
        if shutil.which(nom):
            return shutil.which(nom)
    return None


def navigateur(binaire, page, *actions):
    profil = tempfile.mkdtemp(prefix="vrp-chromium-")
    try:
        options = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profil}",
                   f"--window-size={LARGEUR},{HAUTEUR}"]
        if os.geteuid() == 0:
            options.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        r = subprocess.run([binaire, *options, *actions, page.resolve().as_uri()], capture_output=True, text=True,
                           timeout=300)
        verifier(r.returncode == 0, f"chromium {actions} : statut {r.returncode}\n{r.stderr[-2000:]}")
        return r.stdout
    finally:
        shutil.rmtree(profil, ignore_errors=True)


# A script added to a copy of the page, after the page's own: where the map,
# the legend and the header lie once laid out, whether the legend scrolls, and
# what the pointer entering then leaving a legend entry marks.
MESURE = """<script>//<![CDATA[
(function () {
  var m = {};
  ['dessin', 'legende', 'entete'].forEach(function (id) {
    var e = document.getElementById(id);
    if (!e) return;
    var r = e.getBoundingClientRect();
    m[id] = [r.left, r.top, r.right, r.bottom, e.scrollHeight, e.clientHeight];
  });
  var actifs = function () {
    return Array.prototype.map.call(document.querySelectorAll('.actif'), function (e) {
      return e.tagName.toLowerCase() + ' ' + e.getAttribute('data-route');
    });
  };
  var entree = document.querySelector('#legende li:nth-child(2)') || document.querySelector('#legende li');
  if (entree) {
    entree.dispatchEvent(new MouseEvent('mouseenter'));
    m.survol = {route: entree.getAttribute('data-route'), actifs: actifs(),
                carte: document.getElementById('dessin').classList.contains('survol')};
    entree.dispatchEvent(new MouseEvent('mouseleave'));
    m.survol.apres = actifs();
  }
  document.documentElement.setAttribute('data-mesure', JSON.stringify(m));
})();
//]]></script>
"""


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
    verifier(sorted(survol["actifs"]) == sorted([f"path {r}", f"li {r}", f"tr {r}"]) and survol["carte"]
             and survol["apres"] == [], f"{page} : survol de la route {r} : {survol}")
    defile = cadres["legende"][4] > cadres["legende"][5]
    return f"carte {encre_carte:.1%} encrée, légende {encre_legende:.1%}{' (défile)' if defile else ''}"


def test_navigateur(a):
    binaire = chromium()
    if not binaire:
        print("SKIP : Chromium absent (paquet Debian « chromium » : apt-get install -y chromium) ; "
              "le test du navigateur n'est pas fait")
        return SAUT
    for nom, instance, avec_carte in instances(a.generateur, a.travail):
        f = lancer(a.vrp, instance, a.travail, nom)
        print(f"{nom} : {verifier_navigateur(binaire, f['html'], avec_carte, a.travail)}")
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
