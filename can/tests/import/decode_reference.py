"""python3-canmatrix's decoding of random frames of DBC files, for the import tests.

    decode_reference.py <seed> <frames per message> <dbc file>...

For each file, each frame of it and a few random payloads per frame (fixed by
the seed and the file's name), prints what canmatrix decodes. A multiplexed
frame gets its random payloads once more for each multiplex value of its
signals, with the multiplexer field set to that value. Every line is one
record, words split by single blanks; texts are the file's own bytes:

    canmatrix <version>
    file <path> <frames> <signals> <value tables> <load seconds>
    frame <identifier> <extended 0|1> <size> <multiplexed: 0 no, 1 yes, 2 complex> <CAN FD 0|1> <name>
    payload <hex bytes>
    signal <name> <decoded 0|1> <raw> <factor> <offset> <physical> <table entries> <text by raw> <named value>
    signal <name> refused
    error <why>
    end

<CAN FD> is canmatrix's is_fd: the frame format attribute says CAN FD.
<decoded> says whether canmatrix's decode() (which drops the signals of other
multiplex values) keeps the signal; every signal of the frame is printed from
unpack(). When a signal lies past the payload canmatrix cannot decode the
frame: each signal is then decoded alone, <decoded> is "-", and the signals it
cannot decode are "refused". <raw> is an integer, or a float's repr; factor, offset and physical
are canmatrix's decimals; <table entries> the size of its value table. <text by raw> is the hex of the value table's text
for the raw value, "-" for none; <named value> the same for canmatrix's
named_value, which looks the table up by the physical value.
"""

import contextlib
import io
import logging
import os
import random
import sys
import time

# The package announces the formats it lacks on standard error as it loads.
with contextlib.redirect_stderr(io.StringIO()):
    import canmatrix
    import canmatrix.formats


def hex_text(text):
    return text.encode("latin-1").hex() if isinstance(text, str) else "-"


def set_field(data, signal, value):
    """The payload with the signal's bits set to value, in canmatrix's own bit order."""
    size = len(data) * 8
    bits = format(value & ((1 << signal.size) - 1), "0%db" % signal.size)
    little, big = canmatrix.Frame.bytes_to_bitstrings(data)
    if signal.is_little_endian:
        least = size - signal.start_bit
        most = least - signal.size
        little = little[:most] + bits + little[least:]
        return bytes(int(little[i : i + 8], 2) for i in range(0, size, 8))[::-1]
    most = signal.start_bit
    least = most + signal.size
    big = big[:most] + bits + big[least:]
    return bytes(int(big[i : i + 8], 2) for i in range(0, size, 8))


def payloads(frame, rng, count):
    randoms = [bytes(rng.getrandbits(8) for _ in range(frame.size)) for _ in range(count)]
    yield from randoms
    if not frame.is_multiplexed or frame.is_complex_multiplexed:
        return
    multiplexers = [s for s in frame.signals if s.is_multiplexer]
    values = sorted({s.mux_val for s in frame.signals if s.mux_val is not None})
    for multiplexer in multiplexers:
        for value in values:
            for data in randoms:
                yield set_field(data, multiplexer, value)


def number(value):
    return repr(value) if isinstance(value, float) else str(value)


def print_frame(out, frame, rng, count):
    kind = 2 if frame.is_complex_multiplexed else 1 if frame.is_multiplexed else 0
    out.write("frame %d %d %d %d %d %s\n" % (frame.arbitration_id.id, int(bool(frame.arbitration_id.extended)),
                                             frame.size, kind, int(bool(frame.is_fd)), frame.name))
    if frame.size == 0:
        out.write("error no payload bytes\n")
        return
    for data in payloads(frame, rng, count):
        out.write("payload %s\n" % data.hex())
        try:
            unpacked = frame.unpack(data)
            kept = frame.decode(data)
        except Exception:
            # A signal past the payload spoils the frame's decode: each signal alone.
            unpacked, kept = None, None
        little, big = canmatrix.Frame.bytes_to_bitstrings(data)
        for signal in frame.signals:
            if unpacked is not None:
                decoded = unpacked[signal.name]
            else:
                try:
                    value, = canmatrix.Frame.bitstring_to_signal_list([signal], big, little, frame.size * 8)
                except Exception:
                    out.write("signal %s refused\n" % signal.name)
                    continue
                decoded = canmatrix.DecodedSignal(value, signal)
            raw = decoded.raw_value
            by_raw = signal.values.get(raw) if not isinstance(raw, float) else None
            out.write("signal %s %s %s %s %s %s %d %s %s\n" % (
                signal.name, "-" if kept is None else int(signal.name in kept), number(raw), signal.factor, signal.offset,
                decoded.phys_value, len(signal.values), hex_text(by_raw), hex_text(decoded.named_value)))


def main():
    seed, count, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    logging.disable(logging.CRITICAL)
    out = io.TextIOWrapper(sys.stdout.buffer, encoding="latin-1", newline="\n")
    out.write("canmatrix %s\n" % getattr(canmatrix, "__version__", "unknown"))
    for path in files:
        noise = io.StringIO()
        start = time.perf_counter()
        # The loader prints the lines it refuses: keep them out of the records.
        with contextlib.redirect_stdout(noise):
            matrices = canmatrix.formats.loadp(path, import_type="dbc")
        seconds = time.perf_counter() - start
        frames = [f for matrix in matrices.values() for f in matrix.frames]
        signals = sum(len(f.signals) for f in frames)
        tables = sum(1 for f in frames for s in f.signals if s.values)
        out.write("file %s %d %d %d %.6f\n" % (path, len(frames), signals, tables, seconds))
        rng = random.Random("%s:%s" % (seed, os.path.basename(path)))
        for frame in frames:
            print_frame(out, frame, rng, count)
    out.write("end\n")
    out.flush()


if __name__ == "__main__":
    main()
