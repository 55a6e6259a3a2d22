"""python3-canmatrix's side of bench_can_import: loads DBC files.

Started once by the benchmark; reads one command a line on standard input and
answers one line on standard output, so that the interpreter's start stays
out of every measurement:

  counts <dbc file>               -> "counts <frames> <signals> <value tables>"
  time <dbc file> <repetitions>   -> "times <ns> <ns> ..."  each load timed by perf_counter_ns
  sample <dbc file> <every>       -> "sample <signal>;<signal>;..."  every n-th signal in the order of
                                     (frame identifier, signal name), each
                                     "<identifier>|<name>|<start bit>|<length>|<factor>|<offset>|<min>|<max>"
                                     with the start bit as the DBC line writes it

A command that fails answers "error <why>".
"""

import contextlib
import io
import logging
import os
import sys
import time

# The package announces the formats it lacks on standard error as it loads.
with contextlib.redirect_stderr(io.StringIO()):
    import canmatrix
    import canmatrix.formats

# The command loop the benchmarks' peers share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import line_peer  # noqa: E402


def load(path):
    # The loader prints the lines it refuses: keep them off the answers.
    with contextlib.redirect_stdout(io.StringIO()):
        return canmatrix.formats.loadp(path, import_type="dbc")


def answer(words):
    command = words[0]
    if command == "counts":
        frames = [f for matrix in load(words[1]).values() for f in matrix.frames]
        signals = sum(len(f.signals) for f in frames)
        tables = sum(1 for f in frames for s in f.signals if s.values)
        return "counts %d %d %d" % (len(frames), signals, tables)
    if command == "sample":
        every = int(words[2])
        rows = sorted(
            (f.arbitration_id.id, s.name, s.get_startbit(bit_numbering=1), s.size, float(s.factor), float(s.offset),
             float(s.min) if s.min is not None else 0.0, float(s.max) if s.max is not None else 0.0)
            for matrix in load(words[1]).values() for f in matrix.frames for s in f.signals)
        return "sample " + ";".join("|".join(repr(v) if isinstance(v, float) else str(v) for v in row)
                                    for row in rows[::every])
    if command == "time":
        times = []
        for _ in range(int(words[2])):
            start = time.perf_counter_ns()
            load(words[1])
            times.append(time.perf_counter_ns() - start)
        return "times " + " ".join(str(t) for t in times)
    raise ValueError("unknown command " + command)


def main():
    logging.disable(logging.CRITICAL)
    line_peer.serve("canmatrix " + getattr(canmatrix, "__version__", "unknown"), answer)

if __name__ == "__main__":
    main()
