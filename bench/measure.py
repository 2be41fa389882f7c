#!/usr/bin/env python3
"""Runs the start-up and WriteJob benchmarks and prints one table.

Every start-up figure is the median of several whole-process runs, taken in the
same run as its baseline (a bare Qt main window) with the runs interleaved, and
shown as a ratio against that baseline.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("BENCH_RUNS", "11"))


def run_once(command, cwd, env=None):
    """Wall time in seconds and peak resident memory in MB of one process."""
    env = env or dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed in {cwd} (status {status})")
    return elapsed, usage.ru_maxrss / 1024.0


def watch_once(command, cwd, env):
    """Milliseconds from exec to the last damage of the first complete frame and
    peak resident memory in MB, as first_frame_watch (the command's first word)
    sees them on the X server."""
    report = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True)
    if report.returncode != 0:
        sys.exit(f"{' '.join(command)} failed in {cwd} (status {report.returncode}): {report.stderr.strip()}")
    milliseconds, kilobytes = report.stdout.split()
    return float(milliseconds) / 1000.0, int(kilobytes) / 1024.0


def write_address_book(path, entries):
    with open(path, "wb") as book:
        for i in range(entries):
            book.write(b"0171%06d Vorname%d Nachname%d\r\n" % (i, i % 1000, i % 977))


def make_case(work, entries):
    """A directory with a config and an address book of `entries` entries,
    dated back so that it counts as settled."""
    case_dir = os.path.join(work, f"case{entries}")
    os.makedirs(case_dir, exist_ok=True)
    with open(os.path.join(case_dir, "config"), "wb") as config:
        config.write(b"0171555\r\nspool\r\n\r\n -- Gruss\r\nJ\r\n")
    book = os.path.join(case_dir, "adressbuch")
    write_address_book(book, entries)
    old = time.time() - 3600
    os.utime(book, (old, old))
    return case_dir


def startup_rows(labels, name, program, baseline, case_dir, env, time_goal, memory_goal, measure=run_once):
    """Start-up time and peak memory of `program` against `baseline`, the runs
    interleaved after one warm-up run of each, as two table rows; `measure`
    times one run."""
    measure(program, case_dir, env)
    measure(baseline, case_dir, env)
    times, base_times, memory, base_memory = [], [], [], []
    for _ in range(RUNS):
        t, m = measure(program, case_dir, env)
        times.append(t)
        memory.append(m)
        t, m = measure(baseline, case_dir, env)
        base_times.append(t)
        base_memory.append(m)
    t, bt = statistics.median(times), statistics.median(base_times)
    m, bm = statistics.median(memory), statistics.median(base_memory)
    time_label, memory_label = labels
    return [(f"{time_label}, {name}", f"{t * 1000:.0f} ms", f"{bt * 1000:.0f} ms",
             f"{t / bt:.2f} ×", f"≤ {time_goal} ×", t / bt <= time_goal),
            (f"{memory_label}, {name}", f"{m:.1f} MB", f"{bm:.1f} MB", f"+{m - bm:.1f} MB",
             f"≤ +{memory_goal:.0f} MB" if memory_goal else "–",
             (m - bm) <= memory_goal if memory_goal else None)]


class Xvfb:
    """An X server of the benchmark's own, on a free display."""

    def __enter__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            self.display = ":" + display.readline().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


# The actions as actions_bench names them, with the button the user presses.
ACTION_LABELS = {"search": "search (type-ahead)", "add": "add (Hinzufügen)", "delete": "delete (Löschen)",
                 "save": "save (Speichern)", "close": "close (Schließen)"}


def run_keeping_book(command, case_dir, env):
    """Runs `command` in `case_dir`, which may save its address book, and puts
    the book back as it was, dated back an hour; fails the benchmark if the
    command fails."""
    book = os.path.join(case_dir, "adressbuch")
    shutil.copy(book, book + ".orig")
    report = subprocess.run(command, cwd=case_dir, env=env, capture_output=True, text=True)
    os.replace(book + ".orig", book)
    old = time.time() - 3600
    os.utime(book, (old, old))
    if report.returncode != 0:
        sys.exit(f"{command[0]} failed in {case_dir} (status {report.returncode}): {report.stderr.strip()}")
    return report


# The keys a user types after start-up, as action_watch plays them: into the
# main list (Tab from the message field), the address book opened through the
# menu, its buttons reached with Tab and pressed with Return, so that no text
# field with a blinking cursor has the focus while a step is timed.
KEY_ROAD = ["k:Tab", "t:End:End", "k:Home", "s:type-ahead:{search}", "k:Home",
            "r:PageDown held at 30 Hz:Next:90:33", "k:Alt_L+m", "t:open the address book:a",
            "w:0179000000", "k:Tab", "w:neu", "k:Tab", "k:Tab", "t:Hinzufügen:Return",
            "k:Shift_L+Tab", "k:Down", "k:Tab", "k:Tab", "t:Löschen:Return",
            "k:Tab", "t:Speichern:Return", "k:Tab", "t:Schließen:Return"]
KEY_ROAD_RUNS = max(3, RUNS // 4)


def key_rows(watcher, quirlpost, case_dir, name, entries, env, tag, before=None):
    """The key road on the shipped program, with a window manager as on a
    desktop (it gives the windows the keyboard): per step the median of
    KEY_ROAD_RUNS runs, from the key press to the last damage. With `before`
    (the program of an earlier build) the two programs take turns, run by
    run, so that a drift of the machine meets both alike; its medians stand
    in the baseline column."""
    road = [step.format(search=f"0171{entries - 7:06d}") for step in KEY_ROAD]
    programs = [quirlpost] + ([before] if before else [])
    times = {program: {} for program in programs}
    answered = {program: [] for program in programs}
    with subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as wm:
        time.sleep(1)
        for _ in range(KEY_ROAD_RUNS):
            for program in programs:
                report = run_keeping_book([watcher, program, "--"] + road, case_dir, env)
                for line in report.stdout.splitlines():
                    label, *figures = line.rsplit(" ", 2) if line.startswith("PageDown") else line.rsplit(" ", 1)
                    if len(figures) == 2:
                        answered[program].append((int(figures[0]), int(figures[1])))
                    else:
                        times[program].setdefault(label, []).append(float(figures[0]))
        wm.terminate()
    rows = []
    for label, runs in times[quirlpost].items():
        after = statistics.median(runs)
        baseline, ratio = "–", "–"
        if before:
            earlier = statistics.median(times[before][label])
            baseline, ratio = f"{earlier:.1f} ms", f"{after / earlier:.2f} ×"
        rows.append((f"X11{tag}: keys, {label}, {name}", f"{after:.1f} ms", baseline, ratio, "–", None))
    fewest = min(answered[quirlpost])
    earliest = f"{min(answered[before])[0]} of {fewest[1]}" if before else "–"
    rows.insert(2, (f"X11{tag}: keys, PageDown held at 30 Hz, {name}", f"{fewest[0]} of {fewest[1]} answered",
                    earliest, "–", "all", fewest[0] == fewest[1]))
    return rows


def program_in(build):
    """The program a build made: in bin/, or in app/ for builds older than
    that folder."""
    program = os.path.join(build, "bin", "quirlpost")
    return program if os.path.exists(program) else os.path.join(build, "app", "quirlpost")


def x11_rows(build, work, watcher, tag="", before=None, keys=True):
    """First frame, memory and the user's actions on a real X server; `tag`
    marks the rows of a build other than the one measured. The first frame is
    timed from outside by `watcher`: the program itself against the text
    window, from exec to the last damage of the first complete frame. The
    key road is played when `keys` holds, in turns with the program of the
    build `before` where one is given."""
    quirlpost = program_in(build)
    bare = os.path.join(build, "bench", "bare_window_bench")
    actions = os.path.join(build, "bench", "actions_bench")
    rows = []
    with Xvfb() as server:
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=server.display)
        for name, entries, time_goal, memory_goal in [("empty directory", 0, 1.05, None),
                                                      ("100,000 entries", 100_000, 1.10, None),
                                                      ("1,000,000 entries", 1_000_000, 1.3, 60.0)]:
            if entries:
                case_dir = make_case(work, entries)
            else:
                case_dir = os.path.join(work, "x11-case0")
                os.makedirs(case_dir, exist_ok=True)
            rows.extend(startup_rows((f"X11{tag}: first frame", f"X11{tag}: memory"), name, [watcher, quirlpost],
                                     [watcher, bare, "--text"], case_dir, env, time_goal, memory_goal,
                                     watch_once))
            if not entries:
                continue
            figures = {}
            for _ in range(3):
                report = run_keeping_book([actions], case_dir, env).stdout
                for line in report.splitlines():
                    action, program, baseline = line.split()
                    figures.setdefault(action, []).append((float(program), float(baseline)))
            if keys:
                rows.extend(key_rows(os.path.join(os.path.dirname(watcher), "action_watch"), quirlpost,
                                     case_dir, name, entries, env, tag,
                                     program_in(before) if before else None))
            for action, runs in figures.items():
                p = statistics.median(r[0] for r in runs)
                b = statistics.median(r[1] for r in runs)
                if action == "save":
                    goal, met = "≤ 1.3 ×", p <= 1.3 * b
                elif entries < 1_000_000:
                    # The other goals are set for a million entries.
                    goal, met = "–", None
                else:
                    goal, met = "≤ 50 ms", p <= 50.0
                rows.append((f"X11{tag}: {ACTION_LABELS.get(action, action)}, {name}", f"{p:.1f} ms", f"{b:.1f} ms",
                             f"{p / b:.2f} ×" if b > 0.05 else "–", goal, met))
    return rows


def main(build, before=None):
    startup = os.path.join(build, "bench", "startup_bench")
    bare = os.path.join(build, "bench", "bare_window_bench")
    writejob = os.path.join(build, "bench", "writejob_bench")
    work = tempfile.mkdtemp(prefix="quirlpost-bench-", dir=build)
    rows = []
    try:
        cases = [("empty directory", 0, 1.25, None),
                 ("100,000 entries", 100_000, 2.0, 30.0),
                 ("1,000,000 entries", 1_000_000, 10.0, None)]
        for name, entries, time_goal, memory_goal in cases:
            if entries:
                case_dir = make_case(work, entries)
            else:
                case_dir = os.path.join(work, "case0")
                os.mkdir(case_dir)
            rows.extend(startup_rows(("start-up", "memory"), name, [startup], [bare], case_dir, None,
                                     time_goal, memory_goal))

        job_dir = os.path.join(work, "jobs")
        os.mkdir(job_dir)
        report = subprocess.run(
            [writejob, f"--benchmark_repetitions={RUNS}", "--benchmark_format=json",
             "--benchmark_report_aggregates_only=true"],
            cwd=job_dir, check=True, capture_output=True, text=True)
        medians = {b["run_name"].split("/")[0]: b["real_time"] for b in json.loads(report.stdout)["benchmarks"]
                   if b.get("aggregate_name") == "median"}
        w, p = medians["BM_WriteJob"], medians["BM_PlainWrite"]
        rows.append(("WriteJob", f"{w / 1000:.0f} µs", f"{p / 1000:.0f} µs",
                     f"{w / p:.2f} ×", "≤ 2.0 ×", w / p <= 2.0))
        if shutil.which("Xvfb"):
            watcher = os.path.join(build, "bench", "first_frame_watch")
            rows.extend(x11_rows(build, work, watcher, before=before))
            # The same figures of an earlier build, for a table before and
            # after; its keys were played above, in turns with this build's.
            if before:
                rows.extend(x11_rows(before, work, watcher, " before", keys=False))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    header = ("case", "Quirlpost", "baseline", "ratio", "goal", "met")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        verdict = "–" if row[5] is None else ("yes" if row[5] else "NO")
        print("| " + " | ".join(row[:5] + (verdict,)) + " |")
    return 0 if all(r[5] is not False for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None))
