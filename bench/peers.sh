#!/usr/bin/env bash
# Ours beside the peers, on the same files in the same run: PCX decoding against Pillow, SDL2_image, a
# plain loop and a memcpy of the page; WAVE loading against libsndfile, SDL_LoadWAV and one fread; 64
# moving 3D voices against OpenAL Soft; the whole program's --export against ffmpeg on the captured frames
# and against --capture alone; the time to the first frame headless; the live show's step period and
# processor use with and without --low-cpu under Xvfb; the show maker against vipsthumbnail. Prints one
# table of ratios (min and median), each row with the load average while it ran.
#   bench/peers.sh            (PEERS_REPETITIONS=N for more or fewer repetitions, default 15;
#                              PEERS_EXPORT_RUNS=N runs of each export and of ffmpeg, default 3;
#                              PEERS_SHOW_RUNS=N runs of the show's step, default 3)
# Installs the peers from Debian when missing (bench/peers-packages.txt) and builds build/peers (release).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${PEERS_REPETITIONS:-15}
python=/usr/bin/python3

scripts/setup-debian.sh bench/peers-packages.txt
scripts/setup-debian.sh
echo "--- building build/peers (release, with the peers' benchmark)"
cmake --preset release -B build/peers -DFENNIC_BENCH_PEERS=ON >/dev/null
cmake --build build/peers -j 6 --target bench_peers bench_pcxDecode bench_show bench_export lumivane \
  lumivane-make-show bench_mixerOpenal | tail -n 1

work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
# The load average (one minute) before and after a part of the run, for the rows it measured.
load() { echo "$(cut -d' ' -f1 /proc/loadavg)" >> "$work/load-$1.txt"; }
load pcx
build/peers/bench/bench_pcxDecode --write-pictures="$work"
build/peers/bench/peers/bench_peers --write-wave="$work/long.wav"

echo "--- ours, SDL2_image, libsndfile, SDL_LoadWAV, fread and the plain loop: $repetitions repetitions, interleaved"
FENNIC_BENCH_PCX_DIR="$work" FENNIC_BENCH_WAVE="$work/long.wav" build/peers/bench/peers/bench_peers \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$work/peers.json" \
  --benchmark_out_format=json >/dev/null

echo "--- our mixer and OpenAL Soft's loopback device, 64 moving 3D voices: $repetitions repetitions, interleaved"
load mixer
build/peers/bench/bench_mixerOpenal --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$work/mixer.json" \
  --benchmark_out_format=json >/dev/null
load mixer

echo "--- Pillow $("$python" -c 'import PIL; print(PIL.__version__)'): Image.open from memory + load"
"$python" - "$work" "$repetitions" <<'PY'
import io, json, statistics, sys, timeit
from PIL import Image
work, repetitions = sys.argv[1], int(sys.argv[2])
times = {}
for kind, name in (("OnePlane", "bench-8.pcx"), ("ThreePlanes", "bench-24.pcx")):
    data = open(work + "/" + name, "rb").read()
    def decode():
        im = Image.open(io.BytesIO(data))
        im.load()
    runs = [t / 50 for t in timeit.repeat(decode, number=50, repeat=repetitions)]
    times[kind] = {"min": min(runs) * 1e6, "median": statistics.median(runs) * 1e6}
json.dump(times, open(work + "/pillow.json", "w"))
PY
echo "--- a memcpy of the page, $repetitions repetitions"
build/peers/bench/bench_pcxDecode --benchmark_filter=PageCopy --benchmark_repetitions="$repetitions" \
  --benchmark_format=json --benchmark_out="$work/copy.json" \
  --benchmark_out_format=json >/dev/null
load pcx

export_runs=${PEERS_EXPORT_RUNS:-3}
echo "--- the whole program: --capture, --export .mp4 .mkv .webm and ffmpeg on the captured PNGs, one turn," \
  "$export_runs runs each; the first frame headless against --version"
load export
build/peers/bench/bench_export --benchmark_repetitions="$export_runs" --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$work/export.json" --benchmark_out_format=json >/dev/null
load export
build/peers/bench/bench_export --benchmark_filter='FirstFrame|Version' --benchmark_repetitions="$repetitions" \
  --benchmark_format=json --benchmark_out="$work/first.json" --benchmark_out_format=json >/dev/null
load export
load show

show_runs=${PEERS_SHOW_RUNS:-3}
# A raised priority keeps other work on a busy machine from showing up as late steps, where allowed.
raised=(); if nice -n -5 true 2>/dev/null; then raised=(nice -n -5); fi
echo "--- the show's step on SDL under Xvfb (200 steps each; dummy audio; $show_runs runs${raised:+, nice -5})"
for run in $(seq "$show_runs"); do
  FENNIC_BACKEND=sdl SDL_AUDIODRIVER=dummy "${raised[@]}" xvfb-run -a -s "-screen 0 640x480x24" \
    build/peers/bench/bench_show --benchmark_filter=SdlStepPeriod --benchmark_format=json \
    --benchmark_out="$work/show-$run.json" --benchmark_out_format=json >/dev/null
done
load show
load makeshow
echo "--- the show maker against vipsthumbnail (bench/makeshow_vs_vips.sh)"
bench/makeshow_vs_vips.sh build/peers | tee "$work/makeshow.txt"
load makeshow
echo "--- load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

"$python" - "$work" <<'PY'
import json, sys
work = sys.argv[1]
ours = {}
for b in json.load(open(work + "/peers.json"))["benchmarks"]:
    if b.get("run_type") == "aggregate" and b["aggregate_name"] in ("min", "median"):
        ours.setdefault(b["run_name"], {})[b["aggregate_name"]] = b["real_time"]
pillow = json.load(open(work + "/pillow.json"))
import statistics
for b in json.load(open(work + "/mixer.json"))["benchmarks"]:
    if b.get("run_type") == "aggregate" and b["aggregate_name"] in ("min", "median"):
        ours.setdefault(b["run_name"], {})[b["aggregate_name"]] = b["real_time"]

def runs_of(path):
    # Every repetition of each benchmark in a json file: its min and median.
    found = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "iteration":
            found.setdefault(b["run_name"].replace("/iterations:1/manual_time", ""), []).append(b["real_time"])
    return {k: {"min": min(v), "median": statistics.median(v)} for k, v in found.items()}

def loads(part):
    try:
        values = [float(x) for x in open(work + "/load-" + part + ".txt").read().split()]
        return "%.0f-%.0f" % (min(values), max(values))
    except OSError:
        return "-"

part = "pcx"
def row(what, value, peer, faster, target):
    # faster: the peer's time over ours (ours is that many times faster); else ours over the peer's.
    ratio = {k: (peer[k] / value[k] if faster else value[k] / peer[k]) for k in ("min", "median")}
    met = ratio["median"] >= target if faster else ratio["median"] <= target
    goal = (">= %.1f" if faster else "<= %.2f") % target
    print("%-38s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f  %-8s %-7s  load %s" % (
        what, value["min"], value["median"], peer["min"], peer["median"], ratio["min"], ratio["median"], goal,
        "met" if met else "NOT met", loads(part)))

print()
print("%-38s %9s %9s %9s %9s %7s %7s  %s" % ("", "ours min", "median", "peer min", "median", "ratio", "median", "target"))
flags = open("/proc/cpuinfo").read().split("\nflags")[1].split("\n")[0]
vbmi = " avx512vbmi " in flags + " "
print("PCX into a 16-bit page, from memory (us); ratio = peer's time / ours (one-plane lookup: %s)"
      % ("AVX-512 VBMI" if vbmi else "SSE2 lanes, sixteen pixels a step with AVX2, no AVX-512 VBMI here"))
for kind in ("OnePlane", "ThreePlanes"):
    mine = ours["PcxOurs/" + kind]
    row("  %s vs Pillow" % kind, mine, pillow[kind], True, 4.0)
    row("  %s vs SDL2_image IMG_Load_RW" % kind, mine, ours["PcxSdlImage/" + kind], True, 7.0)
    row("  %s vs a plain loop" % kind, mine, ours["PcxPlainLoop/" + kind], True, 1.0)
    # At most ten times a memcpy of the 16-bit page: the copy's time over ours at least 0.1.
    row("  %s vs a memcpy of the page" % kind, mine, runs_of(work + "/copy.json")["PageCopy"], True, 0.1)
print("WAVE, 50 MB 16-bit stereo, whole file (ms); ratio = our time / peer's")
mine = ours["WaveOurs"]
row("  WaveFileLoad vs sf_readf_short", mine, ours["WaveSndfile"], False, 1.1)
row("  WaveFileLoad vs SDL_LoadWAV", mine, ours["WaveSdlLoadWav"], False, 1.1)
row("  WaveFileLoad vs one fread", mine, ours["WaveFread"], False, 1.1)
part = "export"
export = runs_of(work + "/export.json")
print("The whole program, one turn of the demo show (ms, wall); ratio = our time / peer's")
for index, kind in enumerate(("mp4", "mkv", "webm")):
    row("  --export .%s vs ffmpeg on the PNGs" % kind, export["BM_Export/%d" % index],
        export["BM_FfmpegFromCapturedPngs/%d" % index], False, 0.6)
for index, kind in enumerate(("mp4", "mkv", "webm")):
    row("  --export .%s vs --capture" % kind, export["BM_Export/%d" % index], export["BM_Capture"], False, 1.5)
first = runs_of(work + "/first.json")
print("The first frame headless (ms, wall: start, one step, close); the peer is --version (start and close)")
mine = first["BM_FirstFrame"]
met = "met" if mine["median"] <= 30 else "NOT met"
print("%-38s %9.1f %9.1f %9.1f %9.1f %7s %7s  %-8s %-7s  load %s" % (
    "  --steps 1 vs --version", mine["min"], mine["median"], first["BM_Version"]["min"],
    first["BM_Version"]["median"], "-", "-", "<= 30 ms", met, loads(part)))
part = "makeshow"
print("Show maker (default jobs) vs vipsthumbnail (one process a processor), JPEGs into 640 x 480: wall (s),"
      " then peak memory of all processes (MB); ratio = ours / peer's")
for line in open(work + "/makeshow.txt"):
    if line.startswith("makeshow-vips "):
        _, size, count, omin, omed, vmin, vmed, omb, vmb, made = line.split()[:10]
        row("  %s x %s wall" % (count, size), {"min": float(omin), "median": float(omed)},
            {"min": float(vmin), "median": float(vmed)}, False, 1.0)
        row("  %s x %s memory" % (count, size), {"min": float(omb), "median": float(omb)},
            {"min": float(vmb), "median": float(vmb)}, False, 4.0)
        if int(made) != int(count):
            print("    (the show took %s of the %s pictures)" % (made, count))
part = "mixer"
print("Mixer, 64 moving 3D voices, 1 s of 44100 Hz stereo (ms); ours cubic; ratio = our time / peer's")
mine = ours["BM_Mix64MovingVoicesOurs"]
if "BM_Mix64MovingVoicesOpenal/0" in ours:
    row("  cubic vs OpenAL Soft linear (default)", mine, ours["BM_Mix64MovingVoicesOpenal/0"], False, 0.8)
    row("  cubic vs OpenAL Soft cubic", mine, ours["BM_Mix64MovingVoicesOpenal/1"], False, 0.8)
else:
    print("  OpenAL Soft was not found when bench_mixerOpenal was built (libopenal-dev)")
part = "show"
import glob
runs = {}
for path in sorted(glob.glob(work + "/show-*.json")):
    for b in json.load(open(path))["benchmarks"]:
        name = b["name"].replace("BM_SdlStepPeriod/", "").replace("/iterations:1", "")
        runs.setdefault(name, []).append(b)
print("The show on SDL under Xvfb, %d runs of 200 steps: step period (ms) and processor use of the whole process"
      % max(len(r) for r in runs.values()))
print("  (min / median over the runs; the tick count is in whole milliseconds, so the median is taken to 0.1 ms)")
for name, found in runs.items():
    figure = {k: (min(b[k] for b in found), statistics.median(b[k] for b in found))
              for k in ("median_ms", "p99_ms", "max_ms", "cpu_pct", "step_cpu_pct")}
    low = "lowcpu:1" in name
    median = round(figure["median_ms"][1], 1)
    ok = 50.0 <= median <= 50.5 and figure["p99_ms"][1] <= 51 and (figure["cpu_pct"][1] < 3 if low else True)
    print("  %-22s median %6.2f/%6.2f  p99 %6.2f/%6.2f  max %6.2f/%6.2f  cpu %5.1f/%5.1f%% of one core"
          " (stepping thread %5.1f/%5.1f%%)  %s  load %s" % ((name,) + figure["median_ms"] + figure["p99_ms"] + figure["max_ms"] +
          figure["cpu_pct"] + figure["step_cpu_pct"] + (
        ("target: median 50.0-50.5, p99 <= 51, cpu < 3%: " + ("met" if ok else "NOT met")) if low else
        "(busy wait, as the show steps without the option)",) + (loads(part),)))
PY
