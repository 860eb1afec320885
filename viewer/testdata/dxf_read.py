"""Reads a DXF with ezdxf and prints what the DXF tests compare, one record
per line, fields separated by tabs. <space> is "Model" or the layout's name;
<colour> is the entity's ACI (256 by layer), <rgb> the colour it is seen in
(its own, or its layer's when by layer) as six hex digits; <weight> is in
1/100 mm (-1 by layer).

  audit    <errors of doc.audit()>  <errors of ezdxf.recover>
  header   <$ACADVER>  <$INSUNITS>
  layer    <name>  <aci>  <rgb>  <weight>  <plotted 0/1>  <description>
  layout   <name>  <paper width mm>  <paper height mm>  <scale numerator>  <denominator>  <plot type>
           <paper name>
  viewport <layout>  <id>  <centre x>  <y>  <width>  <height>  <view centre x>  <y>  <view height>
  hatch    <space>  <layer>  <colour>  <rgb>  <weight>  <paths>  <area: first path less the others>
           <pattern name>  <solid 0/1>  <line angle>  <line spacing>  <first vertex x y>
  line     <space>  <layer>  <colour>  <rgb>  <weight>  <closed 0/1>  x y bulge  x y bulge ...
  text     <space>  <layer>  <height>  <rotation>  <halign>  <x>  <y>  <text>

The spacing of a hatch's first pattern line is its offset across the lines.

Usage: python3 dxf_read.py FILE.dxf
"""
import math
import sys

import ezdxf
from ezdxf import colors, recover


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


def rgb_of(colour, true_colour):
    if true_colour is not None:
        return "%06X" % (true_colour & 0xFFFFFF)
    return "%02X%02X%02X" % colors.aci2rgb(colour)


def seen_rgb(doc, e):
    if e.dxf.hasattr("true_color"):
        return rgb_of(0, e.dxf.true_color)
    if e.dxf.color == 256:
        layer = doc.layers.get(e.dxf.layer)
        return rgb_of(layer.dxf.color, layer.dxf.true_color if layer.dxf.hasattr("true_color") else None)
    return rgb_of(e.dxf.color, None)


def entity(doc, space, e):
    kind = e.dxftype()
    style = "%s\t%s\t%d\t%s\t%d" % (space, e.dxf.layer, e.dxf.color, seen_rgb(doc, e), e.dxf.lineweight)
    if kind == "HATCH":
        areas = []
        for p in e.paths:
            areas.append(path_area([(v[0], v[1], v[2]) for v in p.vertices]))
        area = areas[0] - sum(areas[1:]) if areas else 0
        angle, spacing = 0.0, 0.0
        if e.pattern is not None and e.pattern.lines:
            line = e.pattern.lines[0]
            angle = line.angle
            a = math.radians(angle)
            spacing = abs(-line.offset[0] * math.sin(a) + line.offset[1] * math.cos(a))
        first = e.paths[0].vertices[0] if e.paths else (0, 0)
        print("hatch\t%s\t%d\t%.9f\t%s\t%d\t%.6f\t%.9f\t%.6f %.6f" % (style, len(areas), area, e.dxf.pattern_name,
                                                                     e.dxf.solid_fill, angle, spacing,
                                                                     first[0], first[1]))
    elif kind == "LWPOLYLINE":
        points = " ".join("%.6f %.6f %.6f" % (x, y, b) for x, y, _, _, b in e.get_points())
        print("line\t%s\t%d\t%s" % (style, 1 if e.closed else 0, points))
    elif kind == "TEXT":
        at = e.dxf.align_point if e.dxf.halign else e.dxf.insert
        print("text\t%s\t%s\t%.6f\t%.6f\t%d\t%.6f\t%.6f\t%s" % (space, e.dxf.layer, e.dxf.height, e.dxf.rotation,
                                                             e.dxf.halign, at[0], at[1], e.dxf.text))


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    _, recovered = recover.readfile(path)
    print("audit\t%d\t%d" % (len(auditor.errors), len(recovered.errors)))
    for e in auditor.errors + recovered.errors:
        print("error\t%s" % e.message)
    print("header\t%s\t%s" % (doc.header.get("$ACADVER"), doc.header.get("$INSUNITS")))
    for layer in doc.layers:
        true_colour = layer.dxf.true_color if layer.dxf.hasattr("true_color") else None
        print("layer\t%s\t%d\t%s\t%d\t%d\t%s" % (layer.dxf.name, layer.dxf.color, rgb_of(layer.dxf.color, true_colour),
                                                layer.dxf.lineweight, layer.dxf.plot, layer.description))
    for e in doc.modelspace():
        entity(doc, "Model", e)
    for name in doc.layout_names_in_taborder():
        if name == "Model":
            continue
        layout = doc.layouts.get(name)
        d = layout.dxf_layout.dxf
        print("layout\t%s\t%.6f\t%.6f\t%.6f\t%.6f\t%d\t%s" % (name, d.paper_width, d.paper_height, d.scale_numerator,
                                                            d.scale_denominator, d.plot_type, d.paper_size))
        for e in layout:
            if e.dxftype() == "VIEWPORT":
                v = e.dxf
                print("viewport\t%s\t%d\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f" % (
                    name, v.id, v.center[0], v.center[1], v.width, v.height, v.view_center_point[0],
                    v.view_center_point[1], v.view_height))
            else:
                entity(doc, name, e)


if __name__ == "__main__":
    main(sys.argv[1])
