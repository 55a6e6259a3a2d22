"""NumPy's side of bench_maths's maths channels: a low-pass FIR and an
integral, over the same samples.

Started once by the benchmark; reads one command a line on standard input
and answers one line on standard output, so that the interpreter's start
stays out of every measurement:

  time <script> <values file> <argument> <repetitions>
      -> "times <ns> <ns> ..."  each repetition timed by perf_counter_ns
  check <script> <values file> <argument> <output file>
      -> "written <count>"      the whole series as little-endian doubles

<script> is "filter" (argument: a file of the kernel's taps, little-endian
doubles, convolved centred on each sample, samples outside the log 0) or
"integrate" (argument: the period in ns; trapezoid areas summed with cumsum
from 0 at the first sample, times 2).

A command that fails answers "error <why>".
"""

import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import line_peer  # noqa: E402

files = {}


def doubles(path):
    if path not in files:
        files[path] = np.fromfile(path, dtype="<f8")
    return files[path]


def filtered(v, taps):
    half = (len(taps) - 1) // 2
    return np.convolve(v, taps)[half:half + len(v)]


def integrated(v, period_ns):
    dt = period_ns / 1e9
    out = np.empty_like(v)
    out[0] = 0.0
    np.cumsum(dt * (v[1:] + v[:-1]) * 0.5, out=out[1:])
    return out * 2.0


def compute(script, v, argument):
    if script == "filter":
        return filtered(v, doubles(argument))
    if script == "integrate":
        return integrated(v, int(argument))
    raise ValueError("unknown script " + script)


def answer(words):
    command = words[0]
    v = doubles(words[2])
    if command == "time":
        times = []
        for _ in range(int(words[4])):
            start = time.perf_counter_ns()
            compute(words[1], v, words[3])
            times.append(time.perf_counter_ns() - start)
        return "times " + " ".join(str(t) for t in times)
    if command == "check":
        out = np.ascontiguousarray(compute(words[1], v, words[3]), dtype="<f8")
        out.tofile(words[4])
        return "written %d" % len(out)
    raise ValueError("unknown command " + command)


def main():
    line_peer.serve("numpy " + np.__version__, answer)


if __name__ == "__main__":
    main()
