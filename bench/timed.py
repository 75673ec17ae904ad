#!/usr/bin/env python3
"""Times a command as a whole process: RUNS runs (output to /dev/null), best
and median CPU time (user + system, from wait4) and wall time, then one more
run under /usr/bin/time -v for the peak memory. With ROWS > 0 also the CPU
time per row of the best run, in microseconds. With --clean DIR first, the
files of DIR are removed before every run (a drawing that exists already is
read and extended, which is another job).
Usage: timed.py [--clean DIR] LABEL ROWS RUNS COMMAND ARG..."""
import os
import statistics
import subprocess
import sys
import time

args = sys.argv[1:]
clean = None
if args[0] == "--clean":
    clean, args = args[1], args[2:]
label, rows, runs, cmd = args[0], int(args[1]), int(args[2]), args[3:]


def clean_up():
    if clean:
        for name in os.listdir(clean):
            path = os.path.join(clean, name)
            if os.path.isfile(path):
                os.remove(path)


cpu, wall = [], []
for _ in range(runs):
    clean_up()
    start = time.perf_counter()
    # posix_spawn: the child runs no Python before the exec, so the CPU time
    # counted is the command's own (a forked Python child adds about 0.8 ms).
    pid = os.posix_spawn(cmd[0], cmd, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_DUP2, 1, 2)])
    _, status, use = os.wait4(pid, 0)
    wall.append(time.perf_counter() - start)
    if status != 0:
        sys.exit(f"{label}: exit status {status >> 8} from {' '.join(cmd)}")
    cpu.append(use.ru_utime + use.ru_stime)
# The peak memory of a process started from python would include python's
# own pages before the exec; /usr/bin/time starts it from a small process.
clean_up()
out = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                     text=True, errors="replace").stderr
peak = [l for l in out.splitlines() if "Maximum resident set size" in l]
peak_mb = int(peak[0].split(":")[1]) / 1024 if peak else float("nan")


def ms(v):
    return f"{v * 1e3:8.1f} ms" if v < 10 else f"{v:8.2f} s "


line = (f"{label:<32} CPU best {ms(min(cpu))} median {ms(statistics.median(cpu))}"
        f"  wall best {ms(min(wall))} median {ms(statistics.median(wall))}  peak {peak_mb:6.1f} MB")
if rows > 0:
    line += f"  {min(cpu) / rows * 1e6:6.3f} µs/row"
print(line, flush=True)
