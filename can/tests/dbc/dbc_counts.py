"""Prints what canmatrix reads from each DBC file given, for the reader's
corpus test: one "file" line per file, then one "frame" line per frame.

    file <frames> <path>
    frame <id with bit 31 for extended> <signals> <signals with value tables> <name>

A file canmatrix cannot read at all gives "file -1 <path>"."""

import contextlib
import io
import logging
import sys

logging.disable(logging.CRITICAL)

import canmatrix.formats.dbc  # noqa: E402


def main():
    out = sys.stdout
    for path in sys.argv[1:]:
        noise = io.StringIO()
        try:
            # canmatrix prints the lines it cannot read; keep them off our output.
            with open(path, "rb") as f, contextlib.redirect_stdout(noise):
                db = canmatrix.formats.dbc.load(f)
        except Exception:
            out.write("file -1 %s\n" % path)
            continue
        out.write("file %d %s\n" % (len(db.frames), path))
        for fr in db.frames:
            aid = fr.arbitration_id
            compound = aid.id | (1 << 31 if aid.extended else 0)
            tables = sum(1 for s in fr.signals if s.values)
            out.write("frame %d %d %d %s\n" % (compound, len(fr.signals), tables, fr.name))
    out.flush()


if __name__ == "__main__":
    main()
