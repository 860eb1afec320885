#!/usr/bin/env python3
"""Random job files of every plot kind, for comparing two builds of plotgen.

  random_jobs.py SEED DIR [borders]

writes DIR/MAKEPLOT.JOB (CP850) with a few jobs of each kind (contour plots
from pieces and from triangles, reinforcement plots of kinds 3, 4, 13 and 14,
a number plot) on meshes, values and scales drawn from SEED, and
DIR/PLOTPROP.PPS; with "borders" the contour plots draw labelled borders and
extremes instead of filled areas. The same SEED gives the same files.
"""
import math
import random
import sys


def q(text):
    return "\xae" + text + "\xaf"


def num(value, decimals):
    return f"{value:.{decimals}f}"


class Job:
    def __init__(self, rnd, kind, name):
        self.rnd = rnd
        self.lines = ["#JOB", f"{kind} {name}", q(f"Plan {name} f\x81r Pos. {rnd.randint(1, 99)}"),
                      q("Lastfall " + str(rnd.randint(1, 9)) + "\\nBemessungswerte")]
        title = [f"Decke \x81ber EG {i}" for i in range(rnd.randint(0, 3))]
        self.lines.append(str(len(title)))
        self.lines += [q(t) for t in title]
        self.width = rnd.choice([3.0, 6.0, 12.5, 40.0])
        self.height = round(self.width * rnd.uniform(0.3, 1.2), 2)
        self.lines.append(f"0 0 0 {num(self.width, 2)} {num(self.height, 2)}")

    def outline(self):
        w, h = num(self.width, 2), num(self.height, 2)
        for x1, y1, x2, y2 in (("0", "0", w, "0"), (w, "0", w, h), (w, h, "0", h), ("0", h, "0", "0")):
            self.lines.append(f"2 {x1} {y1} {x2} {y2} 0")

    def field(self):
        r = self.rnd
        a, b, c, d = (r.uniform(0.2, 3.0) for _ in range(4))
        amplitude = r.choice([1.0, 12.0, 250.0])
        return lambda x, y: amplitude * (math.sin(a * x + c) * math.cos(b * y + d) + 0.3 * math.sin(x * y))

    def grid(self, n):
        return [(self.width * i / n, self.height * j / n) for i in range(n + 1) for j in range(n + 1)]

    def text(self):
        return "\n".join(self.lines) + "\n"


def contour_legend(job, count):
    texts = [f"bis {i} kNm/m" for i in range(count)] + [""] * (10 - count)
    job.lines += [q(t) for t in texts[:10]]
    job.lines += [q("-1.00 kNm/m"), q("99.00 kNm/m")]


def limits(rnd, field_values):
    low, high = min(field_values), max(field_values)
    count = rnd.randint(1, 10)
    values = sorted(rnd.uniform(low, high) for _ in range(count))
    return [round(v, 2) for v in values]


def kind2(rnd, name):
    job = Job(rnd, 2, name)
    f = job.field()
    n = rnd.randint(2, 24)
    decimals = rnd.choice([1, 2, 4])
    z = {}
    for i in range(n + 1):
        for j in range(n + 1):
            x, y = job.width * i / n, job.height * j / n
            z[i, j] = (round(x, 4), round(y, 4), round(f(x, y), decimals))
    lims = limits(rnd, [v[2] for v in z.values()])
    job.lines.append("0")
    job.lines.append(f"{len(lims)} " + " ".join(num(v, 2) for v in lims))
    if rnd.random() < 0.7:
        job.outline()
    for i in range(n):
        for j in range(n):
            corners = [z[i, j], z[i + 1, j], z[i + 1, j + 1], z[i, j + 1]]
            for tri in ((0, 1, 2), (0, 2, 3)):
                job.lines.append("3 " + "  ".join(" ".join(str(c) for c in corners[k]) for k in tri))
    job.lines.append("0")
    contour_legend(job, len(lims) + 1)
    return job


def kind1(rnd, name):
    job = Job(rnd, 1, name)
    n = rnd.randint(1, 12)
    bands = rnd.randint(1, 10)
    job.lines.append("0")
    for i in range(n):
        for j in range(n):
            x0, x1 = job.width * i / n, job.width * (i + 1) / n
            y0, y1 = job.height * j / n, job.height * (j + 1) / n
            pts = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
            job.lines.append(f"4 {rnd.randint(0, bands)}  " + "  ".join(f"{num(x, 3)} {num(y, 3)}" for x, y in pts))
    job.outline()
    job.lines.append("0")
    contour_legend(job, bands + 1)
    return job


def reinforcement(rnd, kind, name):
    job = Job(rnd, kind, name)
    job.lines.append(q("cm2/m"))
    job.outline()
    job.lines.append("999")
    for _ in range(rnd.randint(0, 40)):
        x, y = rnd.uniform(0, job.width), rnd.uniform(0, job.height)
        angle = rnd.uniform(0, math.pi)
        a, b = rnd.uniform(0, 15), rnd.uniform(0, 15)
        job.lines.append(f"3 {num(x, 3)} {num(y, 3)} {rnd.choice(['0', '0.5'])} {num(angle, 7)} "
                         f"{num(a, 2)} {num(b, 2)} {rnd.choice([0, 2, 3])}")
    job.lines.append("0")
    return job


def numbers(rnd, name):
    job = Job(rnd, 5, name)
    rows = rnd.randint(1, 2)
    values = [[rnd.uniform(-50, 50) for _ in range(rows)] for _ in range(rnd.randint(1, 30))]
    job.lines.append(f"0 {rows}")
    for r in range(rows):
        column = [v[r] for v in values]
        job.lines.append(f"{q('m' + 'xy'[r])} {q('kNm/m')} {num(min(column), 2)} {num(max(column), 2)}")
    job.outline()
    for v in values:
        x, y = rnd.uniform(0, job.width), rnd.uniform(0, job.height)
        job.lines.append(f"3 {num(x, 3)} {num(y, 3)} " + " ".join(num(c, 2) for c in v))
    job.lines.append("0")
    return job


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: random_jobs.py SEED DIR [borders]")
    rnd = random.Random(int(sys.argv[1]))
    folder = sys.argv[2]
    borders = len(sys.argv) > 3 and sys.argv[3] == "borders"
    jobs = []
    for i in range(3):
        jobs.append(kind2(rnd, f"K2_{i}.PLT"))
        jobs.append(kind1(rnd, f"K1_{i}.PLT"))
    for kind in (3, 4, 13, 14):
        jobs.append(reinforcement(rnd, kind, f"K{kind}.PLT"))
    for i in range(2):
        jobs.append(numbers(rnd, f"K5_{i}.PLT"))
    with open(f"{folder}/MAKEPLOT.JOB", "w", encoding="latin-1", newline="\n") as out:
        out.write("".join(job.text() for job in jobs))
    flags = 3 if borders else 0
    scale = rnd.choice([25, 50, 100])
    with open(f"{folder}/PLOTPROP.PPS", "w", encoding="latin-1", newline="\n") as out:
        out.write(f"#CONPLO\n{rnd.randint(1, 3)} {scale} {flags}\n#ERFAS\n{rnd.randint(0, 3)} {scale} 1 2 3 4 0\n"
                  f"#NUMPLO\n{rnd.randint(0, 3)} {scale} 0\n")


if __name__ == "__main__":
    main()
