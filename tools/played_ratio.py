#!/usr/bin/env python3
"""The played run's frame beside the level step benchmark at the same crowd, in pairs.

The machine's speed moves between sittings by more than the gap being judged, so each
pair runs the benchmark's played step and then the headless played run back to back,
and the ratio is taken within the pair. Prints every pair with the load beside it,
then the median of the ratios.

    tools/played_ratio.py [--build build/rel] [--pairs 3] [--crowd 3000] [--frames 3600]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

STEP = re.compile(r"BM_LevelUpdateCrowd\.played (\d+) enemies: step median ([\d.]+) mean ([\d.]+) p99 ([\d.]+) ms")
FRAME = re.compile(r"frame times cpu: median ([\d.]+) ms, mean ([\d.]+) ms, p99 ([\d.]+) ms")
STEPS = re.compile(r"frame times step \(wall\): median ([\d.]+) ms, mean ([\d.]+) ms, p99 ([\d.]+) ms")


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def run(cmd, env=None):
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if p.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({p.returncode}):\n{p.stderr[-2000:]}")
    return p.stdout + p.stderr


def bench_step(build, crowd):
    out = run([os.path.join(build, "vexlo-bench"), f"--benchmark_filter=LevelUpdateCrowd/played/{crowd}/"])
    for m in STEP.finditer(out):
        if int(m.group(1)) == crowd:
            return tuple(float(x) for x in m.groups()[1:])
    sys.exit(f"no played step figures for {crowd} in the benchmark's output")


def played_run(build, crowd, frames):
    with tempfile.TemporaryDirectory(prefix="played_ratio_") as home:
        env = dict(os.environ, VEXLO_DATA_HOME=home)
        out = run([os.path.join(build, "vexlo-sim"), "--level", "Level1", "--autoplay", "--frames", str(frames),
                   "--crowd", str(crowd), "--frame-times"], env)
    frame, steps = FRAME.search(out), STEPS.search(out)
    if not frame or not steps:
        sys.exit("no frame times in the played run's output")
    return tuple(float(x) for x in frame.groups()), tuple(float(x) for x in steps.groups())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build/rel")
    ap.add_argument("--pairs", type=int, default=3)
    ap.add_argument("--crowd", type=int, default=3000)
    ap.add_argument("--frames", type=int, default=3600)
    a = ap.parse_args()
    if a.pairs < 1 or a.crowd < 1 or a.frames < 1:
        sys.exit("--pairs, --crowd and --frames must be positive")
    ratios = []
    print(f"{'pair':>4} {'load':>5} | {'bench step med/p99':>18} | {'run frame med/mean/p99':>22} | "
          f"{'run step med':>12} | frame/bench")
    for i in range(a.pairs):
        before = load()
        b = bench_step(a.build, a.crowd)
        f, s = played_run(a.build, a.crowd, a.frames)
        r = f[0] / b[0]
        ratios.append(r)
        print(f"{i + 1:>4} {before:>5} | {b[0]:8.2f} / {b[2]:7.2f} | {f[0]:6.2f} / {f[1]:6.2f} / {f[2]:6.2f} | "
              f"{s[0]:12.2f} | {r:.2f}x", flush=True)
    print(f"median of the ratios: {statistics.median(ratios):.2f}x over {a.pairs} pairs (load now {load()})")


if __name__ == "__main__":
    main()
