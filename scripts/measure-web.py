#!/usr/bin/env python3
"""Measures the show's web page: its size gzipped, the time to its first frame, and the CPU of the
browser's processes while the show runs on real time against the native show with --low-cpu.

Usage: scripts/measure-web.py SITE SHOW [SHOTS]
SITE is a folder lumivane --export-web wrote from SHOW; SHOTS, when given, gets three screenshots.
Needs chromium, xvfb-run and build/default/app/lumivane.
"""
import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser  # noqa: E402
from server import Server  # noqa: E402

PAGE_FILES = ("index.html", "page.js", "page.css", "lumivane.js", "lumivane.wasm", "lumivane-threads.js",
              "lumivane-threads.wasm", "lumivane-threads.worker.js")
SECONDS = 20
TICKS = os.sysconf("SC_CLK_TCK")


def tree(root):
    """root and every process below it."""
    children = {}
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(pid))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def cpu_seconds(pids):
    """User and system time of the processes, every thread of each counted."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return total / TICKS


def page_size(site):
    raw = sum(os.path.getsize(os.path.join(site, name)) for name in PAGE_FILES)
    packed = sum(len(gzip.compress(open(os.path.join(site, name), "rb").read(), 9)) for name in PAGE_FILES)
    return raw, packed


def browser_run(site, shots):
    with Server(site) as server:
        browser = Browser(640, 480)
        try:
            browser.navigate(server.url + "index.html")
            browser.wait_for("window.lumivane && lumivane.phase === 'ready'", timeout=120)
            browser.click(320, 240)
            browser.wait_for("lumivane.presented > 0", timeout=60)
            times = browser.evaluate("[lumivane.loadedMs, lumivane.startedMs, lumivane.firstFrameMs]")
            pids = tree(browser.process.pid)
            start_cpu, start_wall = cpu_seconds(pids), time.monotonic()
            start_steps = browser.evaluate("lumivane.presented")
            taken = 0
            while time.monotonic() - start_wall < SECONDS:
                if shots and taken < 3 and time.monotonic() - start_wall > 5 + 3 * taken:
                    with open(os.path.join(shots, f"web24-shot{taken + 1}.png"), "wb") as out:
                        out.write(browser.screenshot())
                    taken += 1
                time.sleep(0.2)
            pids = tree(browser.process.pid)
            used, wall = cpu_seconds(pids) - start_cpu, time.monotonic() - start_wall
            steps = browser.evaluate("lumivane.presented") - start_steps
            peak = browser.evaluate("lumivane.audio.peak")
        finally:
            browser.close()
    return times, used / wall, steps / wall, peak


def native_run(show):
    program = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "default", "app", "lumivane")
    steps = SECONDS * 20
    command = ["xvfb-run", "-a", "-s", "-screen 0 640x480x24", "/usr/bin/time", "-f", "%U %S %e",
               program, "--windowed", "--low-cpu", "--quiet", "--steps", str(steps), show]
    run = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    user, system, wall = (float(x) for x in run.stderr.strip().splitlines()[-1].split())
    return (user + system) / wall


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    site, show = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    raw, packed = page_size(site)
    print(f"page: {raw / 1e6:.2f} MB, {packed / 1e6:.3f} MB gzipped (-9), without the show's files")
    (loaded, started, first), browser_cpu, rate, peak = browser_run(site, shots)
    print(f"start-up: files and program ready {loaded:.0f} ms after navigation; first frame {first - started:.0f} ms"
          f" after the click ({first:.0f} ms after navigation, the click sent at once)")
    print(f"browser (every process, every thread): {100 * browser_cpu:.1f}% of one processor over {SECONDS} s,"
          f" {rate:.1f} steps/s, WebAudio peak {peak:.2f}")
    print(f"native --low-cpu (SDL under Xvfb, dummy sound): {100 * native_run(show):.1f}% of one processor")
    return 0


if __name__ == "__main__":
    sys.exit(main())
