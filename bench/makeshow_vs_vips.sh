#!/usr/bin/env bash
# Times lumivane-make-show against vipsthumbnail on photos of 4000 x 3000 and 8000 x 6000 (JPEG, made by
# ImageMagick), 21 and 210 of them: vipsthumbnail (its default shrink-on-load) fits each into 640 x 480 and
# writes a PNG, as many processes at once as there are processors; the show maker converts the same
# files into a show with its default jobs. Wall time and peak memory (all processes of a run together,
# sampled every 5 ms), min and median of runs taken in turn, the load beside them.
#   bench/makeshow_vs_vips.sh [build dir, default build/release]   (FENNIC_BENCH_RUNS=N runs, default 3;
#   FENNIC_BENCH_SIZES="4000x3000 8000x6000"; FENNIC_BENCH_COUNTS="21 210")
# Prints one line a case: "makeshow-vips SIZE COUNT ours_min ours_median vips_min vips_median ours_mb vips_mb
# pictures_in_show ours_cpu vips_cpu" (seconds; MB of resident memory at the peak; processor seconds of all
# threads and processes, median).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build/release}/tools/makeshow/lumivane-make-show")
runs=${FENNIC_BENCH_RUNS:-3}
sizes=${FENNIC_BENCH_SIZES:-"4000x3000 8000x6000"}
counts=${FENNIC_BENCH_COUNTS:-"21 210"}
python=/usr/bin/python3
[ -x "$tool" ] || { echo "no $tool: build the release preset first" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail is missing: apt-get install libvips-tools" >&2; exit 1; }
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT

/usr/bin/convert -size 1000x750 plasma:fractal -seed 13 -blur 0x0.6 "$dir/base.png"
for size in $sizes; do
  mkdir -p "$dir/$size/21"
  for i in $(seq 1 21); do
    /usr/bin/convert "$dir/base.png" -resize "$size!" -modulate 100,100,$((i * 9)) -attenuate 0.3 +noise Gaussian \
      -quality 90 "$dir/$size/21/photo$i.jpg" &
  done
  wait
  mkdir -p "$dir/$size/210"
  for copy in $(seq 0 9); do
    for i in $(seq 1 21); do cp "$dir/$size/21/photo$i.jpg" "$dir/$size/210/photo$((copy * 21 + i)).jpg"; done
  done
done

echo "--- $(vips --version), $(nproc) processors, load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$python" - "$tool" "$dir" "$runs" "$(nproc)" "$sizes" "$counts" <<'PY'
import os, shutil, signal, statistics, subprocess, sys, time
tool, work, runs, processors = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
sizes, counts = sys.argv[5].split(), sys.argv[6].split()

def group_rss(pgid):
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.getpgid(int(pid)) != pgid:
                continue
            with open(f"/proc/{pid}/statm") as statm:
                total += int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
        except (OSError, ValueError, IndexError):
            pass
    return total

def run(command):
    start = time.monotonic()
    child = subprocess.Popen(command, shell=True, start_new_session=True,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid == child.pid:
            break
        peak = max(peak, group_rss(child.pid))
        time.sleep(0.005)
    took = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({os.waitstatus_to_exitcode(status)}): {command}")
    # The processor time of every process of the run (each waited for by its parent).
    return took, peak / 1e6, usage.ru_utime + usage.ru_stime

for size in sizes:
    for count in counts:
        photos = f"{work}/{size}/{count}"
        out = f"{work}/out"
        ours_cmd = f"'{tool}' --force '{photos}' --out '{out}/show'"
        vips_cmd = (f"ls '{photos}'/*.jpg | xargs -P {processors} -n 1 sh -c "
                    f"'vipsthumbnail \"$0\" -s 640x480 -o {out}/vips/%s.png'")
        ours, vips = [], []
        for _ in range(runs):
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(f"{out}/vips")
            ours.append(run(ours_cmd))
            vips.append(run(vips_cmd))
        # How many pictures the show took (a show maker that keeps only 21 does a tenth of the work on 210).
        made = len([name for name in os.listdir(f"{out}/show") if name.endswith(".pcx")])
        ot = [r[0] for r in ours]; vt = [r[0] for r in vips]
        print(f"makeshow-vips {size} {count} {min(ot):.3f} {statistics.median(ot):.3f} "
              f"{min(vt):.3f} {statistics.median(vt):.3f} {max(r[1] for r in ours):.0f} {max(r[1] for r in vips):.0f} {made} "
              f"{statistics.median(r[2] for r in ours):.2f} {statistics.median(r[2] for r in vips):.2f}")
PY
echo "--- load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
