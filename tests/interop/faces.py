"""Shared checks for the interoperability tests: running trifill and reading
its output back with ezdxf."""

import os
import subprocess
import sys

SKIP = 77  # the status CTest reports as a skipped test


def need_modules():
    """Imports ezdxf and shapely; without them the test is skipped, except
    under CI, where their absence is a fault of the setup."""
    try:
        import ezdxf  # noqa: F401
        import shapely  # noqa: F401
    except ImportError as e:
        print(f"missing Python module: {e.name} (install python3-ezdxf and python3-shapely)")
        sys.exit(1 if os.environ.get("CI") else SKIP)


def run(trifill, src, dst, xy):
    """Converts src to dst; returns the exit status and standard output."""
    args = [trifill, src, dst] + (["xy"] if xy else [])
    p = subprocess.run(args, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("latin-1")


def read_faces(path):
    """Opens a complete output with ezdxf and returns its faces as lists of
    three (x, y) corners. Fails unless the audit is clean and every entity is
    a 3DFACE on layer 2 whose fourth corner repeats the third and whose Z
    values are 0."""
    import ezdxf

    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    problems = [f"{e.code}: {e.message}" for e in auditor.errors]
    assert not problems, f"{path}: audit errors {problems}"
    faces = []
    for e in doc.modelspace():
        assert e.dxftype() == "3DFACE", f"{path}: {e.dxftype()} in the output"
        assert e.dxf.layer == "2", f"{path}: face on layer {e.dxf.layer!r}"
        v = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]
        assert v[3] == v[2], f"{path}: fourth corner {v[3]} is not the third {v[2]}"
        assert all(p.z == 0 for p in v), f"{path}: face off the XY plane"
        faces.append([(p.x, p.y) for p in v[:3]])
    with open(path, "rb") as f:
        written = f.read().split(b"\r\n").count(b"3DFACE")
    assert written == len(faces), f"{path}: {written} faces written, ezdxf read {len(faces)}"
    return faces
