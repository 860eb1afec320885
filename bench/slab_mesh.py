#!/usr/bin/env python3
"""Slab meshes for the contour benchmark, and matplotlib on the same mesh.

  slab_mesh.py job FIELD N DIR      writes DIR/MAKEPLOT.JOB and DIR/PLOTPROP.PPS:
                                    one kind-2 contour job of an N x N slab
                                    (2 N^2 triangles), ten limits, eleven bands
                                    (kind 1 for zones); prints the triangles
  slab_mesh.py matplotlib FIELD N   times matplotlib's tricontourf (eleven
                                    bands, in memory) on the same mesh and
                                    prints "seconds triangles"

FIELD: smooth (a plate's bending moment), islands (bumps and dips: regions
with islands and holes), random (a value drawn at every node), columns (a
flat slab on columns: log-shaped hogging peaks over the columns, the mesh
with a hole round each column), zones (a kind-1 job: every triangle one
piece, its band drawn at random, so zones change from element to element;
no matplotlib counterpart).
Coordinates and values are those the job file holds (rounded to 4 decimals).
"""
import sys
import time

import numpy as np

LIMITS = [-9.0 + 2.0 * i for i in range(10)]
WIDTH, HEIGHT = 10.0, 8.0


def mesh(field, n):
    xs = np.round(np.linspace(0.0, WIDTH, n + 1), 4)
    ys = np.round(np.linspace(0.0, HEIGHT, n + 1), 4)
    x, y = np.meshgrid(xs, ys, indexing="ij")
    if field == "smooth":
        z = 10.0 * np.sin(0.7 * x) * np.cos(0.5 * y) + 0.8 * np.sin(np.pi * x / WIDTH)
    elif field == "islands":
        z = 10.0 * np.sin(2.3 * x) * np.sin(2.9 * y) + 2.0 * np.cos(0.9 * x + 0.4 * y)
    elif field == "random":
        z = np.random.default_rng(1).uniform(-11.0, 11.0, x.shape)
    elif field in ("columns", "zones"):
        z = columns_field(x, y)
    else:
        raise SystemExit("unknown field " + field)
    z = np.round(z, 4)
    idx = np.arange((n + 1) * (n + 1)).reshape(n + 1, n + 1)
    k00 = idx[:-1, :-1].ravel()
    k10 = idx[1:, :-1].ravel()
    k01 = idx[:-1, 1:].ravel()
    k11 = idx[1:, 1:].ravel()
    tri = np.empty((2 * k00.size, 3), dtype=np.int64)
    tri[0::2] = np.stack([k00, k10, k11], axis=1)
    tri[1::2] = np.stack([k00, k11, k01], axis=1)
    x, y, z = x.ravel(), y.ravel(), z.ravel()
    if field == "columns":
        cx, cy = x[tri].mean(axis=1), y[tri].mean(axis=1)
        tri = tri[column_distance(cx, cy) > COLUMN_HOLE]
    return x, y, z, tri


# Columns on a 2.5 x 2 grid; the slab sags a little between them and hogs
# towards each column as the logarithm of the distance, down to the edge of
# the hole the column leaves in the mesh.
COLUMN_HOLE = 0.12


def column_distance(x, y):
    cx = (np.floor(x / 2.5) + 0.5) * 2.5
    cy = (np.floor(y / 2.0) + 0.5) * 2.0
    return np.hypot(x - cx, y - cy)


def columns_field(x, y):
    d = np.clip(column_distance(x, y), COLUMN_HOLE / 2, 1.0)
    sag = 2.0 * np.sin(np.pi * x / 2.5) ** 2 * np.sin(np.pi * y / 2.0) ** 2
    return 2.0 + sag + 5.0 * np.log(d)


def write_settings(folder, q):
    with open(folder + "/PLOTPROP.PPS", "wb") as f:
        f.write(b"\n#TITLE\n" + q(b"") + b"\n" + q(b"") + b"\n" + q(b"") + b"\n\n#CONPLO\n"
                b"0 50.000000 4096\n50.000000 50.000000 50.000000 2.500000 0\n")


def job_lines(kind, rows, q):
    """The job file of one contour plot: header, data rows, end code, legend texts."""
    head = b"#JOB\n%d PLAN1.PLT\n" % kind + q(b"Bench") + b"\n" + q(b"") + b"\n0\n"
    head += b"1.0 0 0 %g %g\n1\n" % (WIDTH, HEIGHT)
    tail = b"\n0\n" + b"".join(q(b"T%d" % k) + b"\n" for k in range(12))
    return head, "\n".join(rows.tolist()).encode(), tail


def numbers(columns):
    lines = np.char.mod("%.4f", columns[:, 0])
    for k in range(1, columns.shape[1]):
        lines = np.char.add(np.char.add(lines, " "), np.char.mod("%.4f", columns[:, k]))
    return lines


def write_job(field, n, folder):
    x, y, z, tri = mesh(field, n)
    q = lambda s: b"\xae" + s + b"\xaf"
    write_settings(folder, q)
    if field == "zones":
        bands = np.random.default_rng(2).integers(0, 11, len(tri))
        corners = np.stack([x[tri], y[tri]], axis=2).reshape(len(tri), 6)
        rows = np.char.add(np.char.add("3 ", np.char.mod("%d ", bands)), numbers(corners))
        head, body, tail = job_lines(1, rows, q)
    else:
        corners = np.stack([x[tri], y[tri], z[tri]], axis=2).reshape(len(tri), 9)
        head, body, tail = job_lines(2, np.char.add("3 ", numbers(corners)), q)
        head += ("10 " + " ".join("%g" % v for v in LIMITS) + "\n").encode()
        head += b"2 0 0 10 0 0\n2 10 0 10 8 0\n2 10 8 0 8 0\n2 0 8 0 0 0\n999\n"
    with open(folder + "/MAKEPLOT.JOB", "wb") as f:
        f.write(head + body + tail)
    print(len(tri))


def time_matplotlib(field, n):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.tri as mtri
    from matplotlib import _tri
    x, y, z, tri = mesh(field, n)
    triangulation = mtri.Triangulation(x, y, tri)
    levels = [-1e30] + LIMITS + [1e30]
    start = time.perf_counter()
    cpp = triangulation.get_cpp_triangulation()
    generator = _tri.TriContourGenerator(cpp, z)
    for lower, upper in zip(levels[:-1], levels[1:]):
        generator.create_filled_contour(lower, upper)
    seconds = time.perf_counter() - start
    print("%.3f %d" % (seconds, len(tri)))


if __name__ == "__main__":
    if sys.argv[1] == "job":
        write_job(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    else:
        time_matplotlib(sys.argv[2], int(sys.argv[3]))
