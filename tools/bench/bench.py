#!/usr/bin/env python3
"""Compile-speed benchmark of tvrc on large generated programs.

Writes programs of routines with loops, case statements, strings and arithmetic, spread
over a program and a few units, at two sizes (10,000 and 100,000 lines by default), and
reports for each size:

  - tvrc's compile time (--check: the whole movie is built, nothing is written) and peak
    memory;
  - the time Free Pascal (fpc) takes for the same routines in its dialect, and the ratio;
  - the floor: reading the sources and deflating the movie's uncompressed body at level 9
    as one zlib stream (tools/bench/floor.cpp), and the ratio; and the same floor with
    tvrc's own deflate (level 9 in blocks on all cores), and that ratio;
  - how the time grows from the small size to the large one.

Times are the best of --repeat runs; tvrc and the floor take turns. The figures are compared with the targets: fpc at
least 40 times slower, at most twice the floor, under 100 MB, 10 times the lines in at most
11 times the time. The exit status is 0 whatever the figures; 2 when a tool is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

ROUTINE = """function {name}(n: Integer): Integer;
var
  i, t: Integer;
  s: string;
begin
  t := {k};
  s := '';
  for i := 1 to n do
  begin
    t := (t * 31 + i) mod 65521;
    case t mod 5 of
      0: s := s + 'a';
      1: t := t + {k} div 3;
      2: s := s + IntToStr(t);
      3: t := t * 2 - i;
    else
      t := t - 1;
    end;
  end;
  while t > 1000 do
    t := t div 2;
  repeat
    t := t + 7;
  until t mod 3 = 0;
  if Length(s) > {m} then
    trace('{name} ' + s)
  else
    trace('short {name}');
  Result := t + Length(s);
end;
"""

FPC_PRELUDE = "{$mode objfpc}{$H+}\n"
FPC_HELPERS = """{$mode objfpc}{$H+}
unit BenchHelp;
interface
procedure trace(const s: string);
function IntToStr(n: Integer): string;
implementation
procedure trace(const s: string);
begin
  if s = '' then writeln;
end;
function IntToStr(n: Integer): string;
begin
  Str(n, Result);
end;
end.
"""


def routine(name, k):
    return ROUTINE.format(name=name, k=k, m=k % 17 + 3)


def header(name):
    return "function {}(n: Integer): Integer;\n".format(name)


def generate(folder, routines, units, fpc):
    """Writes Bench.tvr (or bench.pas for fpc) and its units; returns their paths."""
    per_unit = max(1, routines // 10 // units)
    prelude = FPC_PRELUDE if fpc else ""
    paths = []
    names = []
    for u in range(units):
        unit = "BenchUnit{}".format(u)
        own = ["U{}R{}".format(u, r) for r in range(per_unit)]
        names += own
        text = prelude + "unit {};\ninterface\n".format(unit)
        text += "".join(header(n) for n in own)
        text += "implementation\n"
        if fpc:
            text += "uses BenchHelp;\n"
        text += "".join(routine(n, u * 1000 + i) for i, n in enumerate(own))
        text += "end.\n"
        path = os.path.join(folder, unit + ".pas" if not fpc else unit.lower() + ".pas")
        with open(path, "w") as f:
            f.write(text)
        paths.append(path)
    own = ["R{}".format(r) for r in range(routines - len(names))]
    uses = ["BenchUnit{}".format(u) for u in range(units)]
    if fpc:
        uses = ["BenchHelp"] + uses
        path = os.path.join(folder, "benchhelp.pas")
        with open(path, "w") as f:
            f.write(FPC_HELPERS)
        paths.append(path)
    text = prelude + "program Bench;\nuses {};\nvar\n  total: Integer;\n".format(", ".join(uses))
    text += "".join(routine(n, i) for i, n in enumerate(own))
    text += "begin\n  total := 0;\n"
    text += "".join("  total := total + {}({});\n".format(n, i % 7 + 1) for i, n in enumerate(names + own))
    text += "  trace(IntToStr(total));\nend.\n"
    path = os.path.join(folder, "bench.pas" if fpc else "Bench.tvr")
    with open(path, "w") as f:
        f.write(text)
    return [path] + paths


def lines_of(paths):
    total = 0
    for p in paths:
        with open(p, "rb") as f:
            total += f.read().count(b"\n")
    return total


def run(command, cwd=None):
    """Wall time in seconds and peak resident memory in MB of one run of command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    out = process.stdout.read().decode(errors="replace")
    err = process.stderr.read().decode(errors="replace")
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit("bench: {} failed ({}):\n{}{}".format(command[0], process.returncode, out[-2000:], err[-2000:]))
    return elapsed, usage.ru_maxrss / 1024.0, out


def best(command, repeat, cwd=None):
    runs = [run(command, cwd) for _ in range(repeat)]
    return min(r[0] for r in runs), max(r[1] for r in runs), runs[0][2]


def build_floor(work):
    binary = os.path.join(work, "floor")
    sources = [os.path.join(ROOT, "tools", "bench", "floor.cpp"),
               os.path.join(ROOT, "compiler", "movie", "zlib_stream.cpp")]
    subprocess.run(["g++", "-O2", "-std=c++20", "-I", ROOT, "-DTARVIC_COMPILER_INTERNALS", "-o", binary] + sources + ["-lz", "-pthread"],
                   check=True)
    return binary


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tvrc", default=os.path.join(ROOT, "build", "tvrc"), help="the compiler to measure")
    parser.add_argument("--lines", type=int, nargs="+", default=[10000, 100000],
                        help="approximate program sizes in lines, smallest first")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each measurement (the best counts)")
    parser.add_argument("--units", type=int, default=8, help="units the routines are spread over")
    parser.add_argument("--no-fpc", action="store_true", help="skip the Free Pascal comparison")
    parser.add_argument("--keep", help="write the generated sources into this folder and keep them")
    args = parser.parse_args()

    if not os.access(args.tvrc, os.X_OK):
        print("bench: no compiler at {} (build first: cmake -S . -B build && cmake --build build)".format(args.tvrc))
        return 2
    use_fpc = not args.no_fpc
    if use_fpc and not shutil.which("fpc"):
        print("bench: fpc not found (apt-get install fp-compiler), or pass --no-fpc")
        return 2

    work = args.keep or tempfile.mkdtemp(prefix="tarvic-bench-")
    os.makedirs(work, exist_ok=True)
    floor = build_floor(work)
    results = []
    for lines in args.lines:
        routines = max(10, lines // 31)
        folder = os.path.join(work, str(lines))
        tvr_folder, fpc_folder = os.path.join(folder, "tvr"), os.path.join(folder, "fpc")
        os.makedirs(tvr_folder, exist_ok=True)
        os.makedirs(fpc_folder, exist_ok=True)
        sources = generate(tvr_folder, routines, args.units, fpc=False)
        generate(fpc_folder, routines, args.units, fpc=True)
        r = {"lines": lines_of(sources), "routines": routines}
        run([args.tvrc, sources[0]])  # the movie itself, for the floor
        movie = os.path.splitext(sources[0])[0] + ".swf"
        r["movie"] = os.path.getsize(movie)
        # The compiler and the floor take turns, so that a change in the machine's load
        # weighs on both alike.
        compiles, floors = [], []
        for _ in range(args.repeat):
            compiles.append(run([args.tvrc, "--check", sources[0]]))
            floors.append(run([floor, movie] + sources)[2].split())
        r["tvrc"] = min(c[0] for c in compiles)
        r["rss"] = max(c[1] for c in compiles)
        r["floor"] = min(float(f[0]) for f in floors)
        r["blocks_floor"] = min(float(f[4]) for f in floors)
        if use_fpc:
            r["fpc"], r["fpc_rss"], _ = best(["fpc", "-B", "-O1", "-FE" + fpc_folder, "-FU" + fpc_folder,
                                              os.path.join(fpc_folder, "bench.pas")],
                                             max(1, min(args.repeat, 2)), cwd=fpc_folder)
        results.append(r)

    print("{:>8} {:>9} {:>10} {:>9} {:>9} {:>8} {:>9} {:>9} {:>9} {:>9}".format(
        "lines", "routines", "tvrc s", "peak MB", "floor s", "x floor", "floor2 s", "x floor2", "fpc s",
        "fpc / tvrc"))
    for r in results:
        print("{:>8} {:>9} {:>10.3f} {:>9.1f} {:>9.3f} {:>8.2f} {:>9.3f} {:>9.2f} {:>9} {:>9}".format(
            r["lines"], r["routines"], r["tvrc"], r["rss"], r["floor"], r["tvrc"] / r["floor"],
            r["blocks_floor"], r["tvrc"] / r["blocks_floor"],
            "{:.3f}".format(r["fpc"]) if use_fpc else "-",
            "{:.1f}".format(r["fpc"] / r["tvrc"]) if use_fpc else "-"))

    large, small = results[-1], results[0]
    checks = [("peak memory under 100 MB", large["rss"] < 100)]
    checks.append(("at most twice the floor", large["tvrc"] <= 2 * large["floor"]))
    if use_fpc:
        checks.append(("at least 40 times faster than fpc", large["fpc"] >= 40 * large["tvrc"]))
    if len(results) > 1:
        growth = large["tvrc"] / small["tvrc"]
        size = large["lines"] / small["lines"]
        checks.append(("linear: {:.1f}x the lines in {:.1f}x the time (at most {:.1f}x)".format(
            size, growth, size * 1.1), growth <= size * 1.1))
    for text, ok in checks:
        print("{}  {}".format("met    " if ok else "MISSED ", text))
    print("floor: one zlib stream at level 9; floor2: tvrc's deflate, level 9 in blocks on all cores")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
