"""The command loop of the benchmarks' Python peers (PythonPeer.h's other end).

serve() greets with "ready <what>", then answers each line of standard input
with one line: what answer(words) returns, or "error <why>" when it raises.
"""

import sys


def serve(what, answer):
    print("ready " + what, flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            reply = answer(words)
        except Exception as error:  # every failure goes back to the benchmark
            reply = "error " + (str(error) or type(error).__name__).replace("\n", " ")
        print(reply, flush=True)
