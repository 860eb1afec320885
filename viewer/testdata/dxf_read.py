"""Reads a DXF with ezdxf and prints what the DXF tests compare, one record
per line, fields separated by tabs:

  audit  <errors of doc.audit()>  <errors of ezdxf.recover>
  header <$ACADVER>  <$INSUNITS>
  hatch  <layer>  <paths>  <area: first path less the others, bulges counted>
  line   <layer>  <closed 0/1>  x y bulge  x y bulge ...
  text   <layer>  <height>  <rotation>  <halign>  <x>  <y>  <text>

Usage: python3 dxf_read.py FILE.dxf
"""
import math
import sys

import ezdxf
from ezdxf import recover


def path_area(vertices):
    """Area enclosed by a closed path of (x, y, bulge) vertices, >= 0."""
    area = 0.0
    n = len(vertices)
    for i in range(n):
        x1, y1, b = vertices[i]
        x2, y2, _ = vertices[(i + 1) % n]
        area += (x1 * y2 - x2 * y1) / 2
        if b:
            chord = math.hypot(x2 - x1, y2 - y1)
            theta = 4 * math.atan(abs(b))
            radius = chord / (2 * math.sin(theta / 2))
            segment = radius * radius / 2 * (theta - math.sin(theta))
            area += math.copysign(segment, b)
    return abs(area)


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    _, recovered = recover.readfile(path)
    print("audit\t%d\t%d" % (len(auditor.errors), len(recovered.errors)))
    for e in auditor.errors + recovered.errors:
        print("error\t%s" % e.message)
    print("header\t%s\t%s" % (doc.header.get("$ACADVER"), doc.header.get("$INSUNITS")))
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "HATCH":
            areas = []
            for p in e.paths:
                areas.append(path_area([(v[0], v[1], v[2]) for v in p.vertices]))
            area = areas[0] - sum(areas[1:]) if areas else 0
            print("hatch\t%s\t%d\t%.9f" % (e.dxf.layer, len(areas), area))
        elif kind == "LWPOLYLINE":
            points = " ".join("%.6f %.6f %.6f" % (x, y, b) for x, y, _, _, b in e.get_points())
            print("line\t%s\t%d\t%s" % (e.dxf.layer, 1 if e.closed else 0, points))
        elif kind == "TEXT":
            at = e.dxf.align_point if e.dxf.halign else e.dxf.insert
            print("text\t%s\t%.6f\t%.6f\t%d\t%.6f\t%.6f\t%s" % (e.dxf.layer, e.dxf.height, e.dxf.rotation,
                                                             e.dxf.halign, at[0], at[1], e.dxf.text))


if __name__ == "__main__":
    main(sys.argv[1])
