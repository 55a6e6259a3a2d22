"""NumPy's side of bench_log: decodes the benchmark's raw sample files.

Started once by the benchmark; reads one command a line on standard input
and answers one line on standard output, so that the interpreter's start
stays out of every measurement:

  time <layout> <raw file> <repetitions> <parameters...>
      -> "times <ns> <ns> ..."  each repetition timed by perf_counter_ns
  check <layout> <raw file> <output file> <parameters...>
      -> "written <count>"      every decoded value as a little-endian double

Layouts and their parameters:
  window16 <shift> <gain> <offset>   16-bit words, an 8-bit window, gain and offset
  canbe <start bit> <length>         an unsigned big-endian field of 8-byte frames
  table24 <n> <raw 1..n> <real 1..n> signed 24-bit words through a lookup table

A command that fails answers "error <why>".
"""

import os
import sys
import time

import numpy as np

# The command loop the benchmarks' peers share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import line_peer  # noqa: E402


def window16(raw, shift, gain, offset):
    words = np.frombuffer(raw, dtype="<u2")
    out = ((words >> np.uint16(shift)) & np.uint16(0xFF)).astype(np.float64)
    out *= gain
    out += offset
    return out


def canbe(raw, start, length):
    frames = np.frombuffer(raw, dtype=">u8")
    # The start bit is the field's lowest bit, counted from the first byte.
    position = (7 - start // 8) * 8 + start % 8
    return (frames >> np.uint64(position)) & np.uint64((1 << length) - 1)


def table24(raw, raws, reals):
    triples = np.frombuffer(raw, dtype=np.uint8).reshape(-1, 3)
    # The three bytes into the top of a 32-bit word: the arithmetic shift
    # back down extends the sign.
    words = np.zeros((len(triples), 4), dtype=np.uint8)
    words[:, 1:] = triples
    values = words.view("<i4").ravel() >> 8
    return np.interp(values, raws, reals)


def decoder(layout, parameters):
    if layout == "window16":
        shift, gain, offset = int(parameters[0]), float(parameters[1]), float(parameters[2])
        return lambda raw: window16(raw, shift, gain, offset)
    if layout == "canbe":
        start, length = int(parameters[0]), int(parameters[1])
        return lambda raw: canbe(raw, start, length)
    if layout == "table24":
        n = int(parameters[0])
        if len(parameters) != 1 + 2 * n:
            raise ValueError("table24 takes %d breakpoints but was given %d numbers" % (n, len(parameters) - 1))
        raws = np.array([float(p) for p in parameters[1 : 1 + n]])
        reals = np.array([float(p) for p in parameters[1 + n :]])
        return lambda raw: table24(raw, raws, reals)
    raise ValueError("unknown layout " + layout)


files = {}


def raw_bytes(path):
    if path not in files:
        with open(path, "rb") as f:
            files[path] = f.read()
    return files[path]


def answer(words):
    command = words[0]
    if command == "time":
        decode = decoder(words[1], words[4:])
        raw = raw_bytes(words[2])
        times = []
        for _ in range(int(words[3])):
            start = time.perf_counter_ns()
            decode(raw)
            times.append(time.perf_counter_ns() - start)
        return "times " + " ".join(str(t) for t in times)
    if command == "check":
        decode = decoder(words[1], words[4:])
        out = np.ascontiguousarray(decode(raw_bytes(words[2])), dtype="<f8")
        out.tofile(words[3])
        return "written %d" % len(out)
    raise ValueError("unknown command " + command)


def main():
    line_peer.serve("numpy " + np.__version__, answer)

if __name__ == "__main__":
    main()
