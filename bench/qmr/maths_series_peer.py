"""NumPy's side of bench_log's maths series: integrate, integrate_sum, delta.

Started once by the benchmark; reads one command a line on standard input
and answers one line on standard output, so that the interpreter's start
stays out of every measurement:

  time <series> <values file> <period ns> <repetitions> [<starts file> <block>]
      -> "times <ns> <ns> ..."  each repetition timed by perf_counter_ns; with
         a starts file, the blocks of that many samples from each start are
         picked out of the series
  check <series> <values file> <output file> <period ns>
      -> "written <count>"      the whole series as little-endian doubles

The values are little-endian doubles at a fixed period; the series is 0 at
the first sample, as the maths functions give it:
  integrate      trapezoid areas, dt * (v[i] + v[i-1]) * 0.5, summed with cumsum
  integrate_sum  v[i] summed with cumsum
  delta          v[i] - v[i-1] with diff

A command that fails answers "error <why>".
"""

import os
import sys
import time

import numpy as np

# The command loop the benchmarks' peers share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import line_peer  # noqa: E402


def integrate(v, dt):
    out = np.empty_like(v)
    out[0] = 0.0
    np.cumsum(dt * (v[1:] + v[:-1]) * 0.5, out=out[1:])
    return out


def integrate_sum(v, dt):
    out = np.empty_like(v)
    out[0] = 0.0
    np.cumsum(v[1:], out=out[1:])
    return out


def delta(v, dt):
    out = np.empty_like(v)
    out[0] = 0.0
    np.subtract(v[1:], v[:-1], out=out[1:])
    return out


SERIES = {"integrate": integrate, "integrate_sum": integrate_sum, "delta": delta}

files = {}


def doubles(path):
    if path not in files:
        files[path] = np.fromfile(path, dtype="<f8")
    return files[path]


def series(name):
    if name not in SERIES:
        raise ValueError("unknown series " + name)
    return SERIES[name]


def answer(words):
    command = words[0]
    if command == "time":
        compute = series(words[1])
        v = doubles(words[2])
        # The period as the log has it, in seconds as the maths divides it.
        dt = int(words[3]) / 1e9
        picks = None
        if len(words) > 5:
            starts = doubles(words[5]).astype(np.int64)
            block = int(words[6])
            picks = (starts[:, None] + np.arange(block)[None, :]).ravel()
        times = []
        for _ in range(int(words[4])):
            start = time.perf_counter_ns()
            out = compute(v, dt)
            if picks is not None:
                out = out[picks]
            times.append(time.perf_counter_ns() - start)
        return "times " + " ".join(str(t) for t in times)
    if command == "check":
        out = np.ascontiguousarray(series(words[1])(doubles(words[2]), int(words[4]) / 1e9), dtype="<f8")
        out.tofile(words[3])
        return "written %d" % len(out)
    raise ValueError("unknown command " + command)


def main():
    line_peer.serve("numpy " + np.__version__, answer)


if __name__ == "__main__":
    main()
