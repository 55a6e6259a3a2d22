"""NumPy's side of bench_log's ITLog case: a memory map of the records.

Started once by the benchmark; reads one command a line on standard input
and answers one line on standard output, so that the interpreter's start
stays out of every measurement:

  time <file> <data start> <channels> <records> <big-endian 0|1> <time high> <time low> <repetitions>
      -> "times <ns> <ns> ..."  each repetition timed by perf_counter_ns
  check <file> <data start> <channels> <records> <big-endian 0|1> <time high> <time low>
      -> "hashes <values> <times> ..."  two hashes a channel, in channel order

One repetition reads every channel, one after the other, as a strided
column of the mapped records: its values as doubles (the time channels'
words as unsigned integers) and every record's time in nanoseconds from the
first. A hash is the sum of each 64-bit word times (2 × index + 1), modulo
2**64, so that every value at every place counts.

A command that fails answers "error <why>".
"""

import os
import sys
import time

import numpy as np

# The command loop the benchmarks' peers share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import line_peer  # noqa: E402


class Records:
    def __init__(self, words):
        path, start, channels, records, big, high, low = words[:7]
        order = ">" if big == "1" else "<"
        shape = (int(records), int(channels))
        self.words = np.memmap(path, dtype=order + "u4", mode="r", offset=int(start), shape=shape)
        self.floats = np.memmap(path, dtype=order + "f4", mode="r", offset=int(start), shape=shape)
        self.high = int(high)
        self.low = int(low)
        self.channels = int(channels)
        self.base = None

    def channel(self, c):
        if c == self.high or c == self.low:
            values = self.words[:, c].astype(np.uint64)
        else:
            values = self.floats[:, c].astype(np.float64)
        ticks = (self.words[:, self.high].astype(np.uint64) << np.uint64(32)) | self.words[:, self.low].astype(np.uint64)
        if self.base is None:
            self.base = ticks[0] * np.uint64(100)
        times = (ticks * np.uint64(100) - self.base).view(np.int64)
        return values, times


def word_hash(array):
    bits = array.view(np.uint64)
    weights = np.arange(len(bits), dtype=np.uint64) * np.uint64(2) + np.uint64(1)
    with np.errstate(over="ignore"):
        return int(np.sum(bits * weights, dtype=np.uint64))


def answer(words):
    command = words[0]
    if command == "time":
        records = Records(words[1:8])
        times = []
        for _ in range(int(words[8])):
            start = time.perf_counter_ns()
            for c in range(records.channels):
                values, stamps = records.channel(c)
            times.append(time.perf_counter_ns() - start)
        return "times " + " ".join(str(t) for t in times)
    if command == "check":
        records = Records(words[1:8])
        hashes = []
        for c in range(records.channels):
            values, stamps = records.channel(c)
            hashes += [word_hash(values), word_hash(stamps)]
        return "hashes " + " ".join(str(h) for h in hashes)
    raise ValueError("unknown command " + command)


def main():
    line_peer.serve("numpy " + np.__version__, answer)


if __name__ == "__main__":
    main()
