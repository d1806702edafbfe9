#!/usr/bin/env python3
"""Makes the palette of the route maps (PALETTE in src/formats/carte.cpp).

Colours are picked one by one, in the manner of Glasbey's palettes for
categorical images: each is the sRGB colour farthest in CIELAB (CIE76 ΔE*ab)
from those already picked and from the depot's black, among the colours of a
grid whose lightness and chroma keep them readable as lines and dots on the
map's light background (no pale tint, no grey, nothing near black). The
first one is the blue nearest #1f77b4, so that one route looks as before.
The picking is greedy, so every prefix of the palette is itself well spread:
a map of 4 routes uses 4 colours that are far apart.

    python3 tools/palette.py            # the C++ array and its least ΔE
"""

import argparse
import itertools
import math

BLANC_D65 = (0.95047, 1.0, 1.08883)


def lineaire(octet):
    c = octet / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def cielab(rgb):
    r, g, b = (lineaire(c) for c in rgb)
    xyz = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b, 0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
           0.0193339 * r + 0.1191920 * g + 0.9503041 * b)
    f = [t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116 for t in (v / n for v, n in
                                                                                  zip(xyz, BLANC_D65))]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def palette(taille, clarte, chroma, pas):
    niveaux = sorted(set(range(0, 256, pas)) | {255})
    candidats = []
    for rgb in itertools.product(niveaux, repeat=3):
        lab = cielab(rgb)
        if clarte[0] <= lab[0] <= clarte[1] and chroma[0] <= math.hypot(lab[1], lab[2]) <= chroma[1]:
            candidats.append((rgb, lab))
    depot = cielab((0x11, 0x11, 0x11))
    premier = min(candidats, key=lambda c: math.dist(c[1], cielab((0x1f, 0x77, 0xb4))))
    choisis = [premier]
    proche = [min(math.dist(c[1], premier[1]), math.dist(c[1], depot)) for c in candidats]
    while len(choisis) < taille:
        i = max(range(len(candidats)), key=lambda k: proche[k])
        choisis.append(candidats[i])
        proche = [min(d, math.dist(c[1], candidats[i][1])) for d, c in zip(proche, candidats)]
    return choisis


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--taille", type=int, default=24)
    a = p.parse_args()
    choisis = palette(a.taille, clarte=(30, 66), chroma=(25, 75), pas=8)
    moindre = min(math.dist(x[1], y[1]) for x, y in itertools.combinations(choisis, 2))
    textes = [f'"#{r:02x}{g:02x}{b:02x}"' for (r, g, b), _ in choisis]
    print(f"// {len(choisis)} colours, least ΔE*ab between two: {moindre:.1f}")
    print("const char* const PALETTE[] = {" + ", ".join(textes) + "};")


if __name__ == "__main__":
    main()
