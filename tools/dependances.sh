#!/usr/bin/env bash
# Checks the build dependencies and installs the missing Debian packages when
# allowed to (root with apt-get); otherwise says exactly what to install.
# `dependances.sh solveur` checks those of the solver alone (`make run`);
# `dependances.sh navigateur` those of the run page's browser test (Chromium
# and Python), which the tests skip without them and CI installs;
# `dependances.sh grappe` those of the cluster tests (Slurm with munge, and
# GNU parallel), without the plugins Slurm recommends; `dependances.sh format`
# clang-format, which checks the style of the sources; without an argument,
# those of the tests and benchmarks, with the Python module's (pybind11,
# Debian's python3 headers, NumPy and pytest) and of the install and package
# tests (pkg-config, dpkg-shlibdeps and file, which CPack uses).
set -euo pipefail
options=()
case "${1:-tout}" in
  solveur) paquets=(cmake g++ make nlohmann-json3-dev libcli11-dev) ;;
  navigateur) paquets=(chromium python3) ;;
  grappe) paquets=(slurm-wlm munge parallel) options=(--no-install-recommends) ;;
  format) paquets=(clang-format git) ;;
  *) paquets=(cmake g++ make nlohmann-json3-dev libcli11-dev libgtest-dev libbenchmark-dev
              pybind11-dev python3-dev python3-numpy python3-pytest pkg-config dpkg-dev file) ;;
esac
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installation de : ${manquants[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${manquants[@]}"
else
  echo "Paquets manquants : ${manquants[*]}" >&2
  echo "Installez-les avec : sudo apt-get install ${manquants[*]}" >&2
  exit 1
fi
