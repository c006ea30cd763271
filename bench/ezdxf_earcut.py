"""The same job as trifill --all, done with ezdxf and earcut (Debian's
python3-ezdxf and python3-mapbox-earcut): every closed LWPOLYLINE and 2D or
3D POLYLINE of the model space flattened at a thousandth of the diagonal of
its vertices' box, cut by earcut in its plane and written as 3DFACEs in
world coordinates. For scale in bench/all_stream.sh only.

    ezdxf_earcut.py in.dxf out.dxf
"""
import math
import sys

import ezdxf
import mapbox_earcut
import numpy as np
from ezdxf import path as ezpath
from ezdxf.math import OCS, Vec3


def tolerance(points):
    spans = [max(p[i] for p in points) - min(p[i] for p in points) for i in range(2)]
    return math.hypot(*spans) / 1000


def main():
    doc = ezdxf.readfile(sys.argv[1])
    out = ezdxf.new("R2000")
    msp = out.modelspace()
    for e in doc.modelspace():
        if e.dxftype() == "LWPOLYLINE":
            closed, verts = e.closed, [p[:2] for p in e.get_points("xy")]
        elif e.dxftype() == "POLYLINE" and not (e.is_poly_face_mesh or e.is_polygon_mesh):
            closed, verts = e.is_closed, [tuple(v.dxf.location)[:2] for v in e.vertices]
        else:
            continue
        if not closed or len(verts) < 2:
            continue
        ocs = OCS(e.dxf.extrusion)
        pts = [ocs.from_wcs(p) for p in ezpath.make_path(e).flattening(distance=tolerance(verts))]
        if len(pts) > 1 and pts[0].isclose(pts[-1]):
            pts.pop()
        if len(pts) < 3:
            continue
        xy = np.array([(p.x, p.y) for p in pts], dtype=np.float64)
        tris = mapbox_earcut.triangulate_float64(xy, np.array([len(pts)], dtype=np.uint32))
        z = pts[0].z
        for k in range(0, len(tris), 3):
            a, b, c = (ocs.to_wcs(Vec3(xy[i][0], xy[i][1], z)) for i in tris[k:k + 3])
            msp.add_3dface([a, b, c, c], dxfattribs={"layer": e.dxf.layer})
    out.saveas(sys.argv[2])


main()
