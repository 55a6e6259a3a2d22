#!/usr/bin/env bash
# One benchmark program on the C library's malloc and on the shipped
# allocator side by side: the runs alternate (which goes first alternates
# too), and each row gets the median of its medians on each allocator and
# their ratio, shipped / C library, in real time (which counts the time of
# other threads and the waits an allocator may add) and in the main thread's
# CPU time. Usage (GUI programs on a display of their own, under xvfb-run):
#   bench/allocator-pair.sh [-r rounds] [-c core] build/release/bench/bench_core [benchmark flags...]
# With a core the program is pinned to it (taskset). Rounds default to 3.
set -euo pipefail
rounds=3
core=""
while getopts "r:c:" option; do
  case "$option" in
    r) rounds="$OPTARG" ;;
    c) core="$OPTARG" ;;
    *) echo "usage: $0 [-r rounds] [-c core] program [benchmark flags...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r rounds] [-c core] program [benchmark flags...]" >&2; exit 2; }
program="$1"
shift
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 1; }

pin=()
[ -n "$core" ] && pin=(taskset -c "$core")
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  order=(libc shipped)
  (( round % 2 == 0 )) && order=(shipped libc)
  for allocator in "${order[@]}"; do
    if ! env -u VANTIC_BENCH_SMOKE VANTIC_BENCH_MALLOC="$allocator" "${pin[@]}" "$program" "$@" \
        --benchmark_out="$results/$allocator-$round.json" --benchmark_out_format=json \
        >"$results/$allocator-$round.txt" 2>&1; then
      echo "$(basename "$program") failed on $allocator:" >&2
      tail -20 "$results/$allocator-$round.txt" >&2
      exit 1
    fi
  done
done

python3 - "$results" "$(basename "$program")" <<'EOF'
import glob, json, os, statistics, sys

folder, program = sys.argv[1], sys.argv[2]
seconds = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
rows = {}  # name -> (measure, allocator) -> [seconds]
order = []
for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
    allocator = os.path.basename(path).split("-")[0]
    with open(path) as f:
        report = json.load(f)
    for run in report.get("benchmarks", []):
        if run.get("run_type") != "aggregate" or run.get("aggregate_name") != "median":
            continue
        name = run["run_name"]
        if name not in rows:
            rows[name] = {}
            order.append(name)
        for measure in ("real_time", "cpu_time"):
            value = run[measure] * seconds[run["time_unit"]]
            rows[name].setdefault((measure, allocator), []).append(value)

def show(value):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"

def ratio(row, measure):
    libc, shipped = row.get((measure, "libc")), row.get((measure, "shipped"))
    if not libc or not shipped:
        return None
    a, b = statistics.median(libc), statistics.median(shipped)
    return a, b, (b / a if a > 0 else float("nan"))

rounds = max((len(v) for r in rows.values() for v in r.values()), default=0)
width = max([len(name) for name in order] + [len("row")])
print(f"{program}: medians of {rounds} rounds; real time, and the ratio in CPU time")
print(f"{'row':<{width}}  {'libc':>10}  {'shipped':>10}  ratio  cpu ratio")
for name in order:
    real, cpu = ratio(rows[name], "real_time"), ratio(rows[name], "cpu_time")
    if real is None or cpu is None:
        continue
    print(f"{name:<{width}}  {show(real[0]):>10}  {show(real[1]):>10}  {real[2]:5.2f}  {cpu[2]:9.2f}")
EOF
