# What the Python tests are given by CTest (tests/CMakeLists.txt): the built
# module on PYTHONPATH, and these paths in the environment.
import os
import pathlib

import pytest

SOURCES = pathlib.Path(os.environ.get("VRP_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
CVRPLIB = pathlib.Path(os.environ.get("VRP_CVRPLIB", SOURCES / "instances" / "cvrplib"))


@pytest.fixture
def cvrplib():
    return CVRPLIB


@pytest.fixture
def programme():
    """The vrp program of the same build."""
    return os.environ["VRP_BINARY"]
