#!/usr/bin/env python3
"""Kills the launcher at hostile moments and checks what it leaves behind.

Scenarios (each trial in a fresh home folder):
  finish    SIGKILL at a random moment of the finishing mode ("-d <installed>")
  install   SIGKILL at a random moment of the first-run installation
  settings  SIGKILL at a random moment of a start that adds the marker to the
            settings file of an existing installation
  strace    a kill before each file-changing system call of an installation
            and of a finish (strace fault injection), one kill point a trial
  fulldisk  the finishing mode on a nearly full tmpfs, killed at a random
            moment or not at all (root only, with --tmpfs)

After every trial the installed launcher starts once more (the next start)
and the script counts, per scenario:
  corrupt or missing  files that exist but hold neither the old nor the new
                      content right after the kill, or that are missing or
                      wrong after the next start (launcher, settings,
                      uninstall icon, product icon)
  leftovers           temporaries of interrupted writes after the next start
  broken entries      desktop or menu entries that are missing, not
                      executable, invalid, or point at no installed launcher
Every count must be 0; the exit code is 1 otherwise.

usage: faultinject.py --launcher L --stamp S --archive ZIP --icon PNG
                      [--trials N] [--scenarios a,b] [--tmpfs] [--seed N]
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import selectors
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

NEW_SCHEME = re.compile(r"^\..+\.new-[A-Za-z0-9]{6}$", re.S)
# What mkstemp-style writers (earlier versions among them) leave.
OLD_SCHEME = re.compile(r"^\..+\.[A-Za-z0-9]{6}$", re.S)
MARKER = b"start=1001\r\n"
WAIT_BOUND = 60.0
QUIET_GRACE = 3.0
FILE_CHANGING = ("openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,"
                 "fchmod,fchmodat,chmod,utimensat,fsync,fdatasync,ftruncate,link,linkat,"
                 "symlink,symlinkat")
WRITE_OPEN = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC")


def md5(path):
    try:
        with open(path, "rb") as f:
            return hashlib.md5(f.read()).hexdigest()
    except OSError:
        return None


class Profile:
    """A player's home folder and the paths the launcher lays out there."""

    def __init__(self, root):
        self.home = tempfile.mkdtemp(prefix="faults-", dir=root)
        data = os.path.join(self.home, ".local/share")
        self.install = os.path.join(data, "tivrun/qnbx")
        self.exe = os.path.join(self.install, "quorvel-launcher")
        self.res = os.path.join(self.install, "res")
        self.settings = os.path.join(self.res, "systemset.ini")
        self.ico = os.path.join(self.res, "uninstall.ico")
        self.cache = os.path.join(data, "cache")
        self.download = os.path.join(self.cache, "zpqnbxtmp.exe")
        self.icon = os.path.join(data, "icons/hicolor/256x256/apps/tivrun-qnbx.png")
        menu = os.path.join(data, "applications/Tesmora/Quorvel")
        self.entries = {
            os.path.join(self.home, "Desktop/Tesmora《Quorvel》.desktop"): "1",
            os.path.join(menu, "Quorvel.desktop"): "1",
            os.path.join(menu, "卸载-Quorvel.desktop"): "-u",
        }

    def env(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env["HOME"] = self.home
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent"
        env.pop("QT_LOGGING_RULES", None)
        return env

    def remove(self):
        shutil.rmtree(self.home, ignore_errors=True)


def processes_under(folder):
    """Pids whose executable lies below folder (detached launchers included)."""
    pids = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{pid}/exe")
        except OSError:
            continue
        if exe.startswith(folder + "/"):
            pids.append(int(pid))
    return pids


def wait_for_quiet(profile):
    """Ends every launcher from this home. The finishing mode starts the
    installed one detached, and a normal run stays at the login page: after
    a short grace it is killed, which is one more interruption of the kind
    this script injects anyway."""
    deadline = time.monotonic() + QUIET_GRACE
    while processes_under(profile.home) and time.monotonic() < deadline:
        time.sleep(0.02)
    for pid in processes_under(profile.home):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + WAIT_BOUND
    while processes_under(profile.home):
        if time.monotonic() > deadline:
            raise RuntimeError("launchers still running in " + profile.home)
        time.sleep(0.02)


def run(profile, exe, args=(), kill_after=None, wrapper=()):
    """Runs exe; with kill_after, SIGKILLs it after that many seconds.
    A normal run stays at the login page, so it is ended once it logs that
    the installation is up to date. Gives (was killed, seconds)."""
    start = time.monotonic()
    proc = subprocess.Popen([*wrapper, exe, *args], env=profile.env(),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    bound = kill_after if kill_after is not None else WAIT_BOUND
    deadline = start + bound
    selector = selectors.DefaultSelector()
    selector.register(proc.stderr, selectors.EVENT_READ)
    output = b""
    installed = False
    while proc.poll() is None and not installed:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        if selector.select(timeout=left):
            chunk = os.read(proc.stderr.fileno(), 65536)
            if not chunk:
                break
            output += chunk
            installed = b"installation up to date" in output
    selector.close()
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    proc.stderr.close()
    wait_for_quiet(profile)
    return kill_after is not None and not installed and proc.returncode == -signal.SIGKILL, \
        time.monotonic() - start


class Checker:
    def __init__(self, args):
        self.launcher = args.launcher
        self.icon_md5 = md5(args.icon)
        with zipfile.ZipFile(args.archive) as z:
            self.defaults = z.read("systemset.ini")
            self.ico_md5 = hashlib.md5(z.read("uninstall.ico")).hexdigest()
        self.validate = shutil.which("desktop-file-validate")

    def corrupt_now(self, p, exe_md5s):
        """Files that exist but hold a mix, right after a kill."""
        bad = 0
        if os.path.exists(p.exe) and md5(p.exe) not in exe_md5s:
            bad += 1
        if os.path.exists(p.settings):
            with open(p.settings, "rb") as f:
                if f.read() not in (self.defaults, self.defaults + MARKER):
                    bad += 1
        for path, want in ((p.ico, self.ico_md5), (p.icon, self.icon_md5)):
            if os.path.exists(path) and md5(path) != want:
                bad += 1
        return bad

    def corrupt_or_missing(self, p, exe_md5s):
        bad = 0
        if md5(p.exe) not in exe_md5s or not os.access(p.exe, os.X_OK):
            bad += 1
        try:
            with open(p.settings, "rb") as f:
                bad += f.read() != self.defaults + MARKER
        except OSError:
            bad += 1
        bad += md5(p.ico) != self.ico_md5
        bad += md5(p.icon) != self.icon_md5
        return bad

    @staticmethod
    def leftovers(p):
        found = []
        for folder, _, files in os.walk(p.home):
            found += [os.path.join(folder, f) for f in files
                      if NEW_SCHEME.match(f) or OLD_SCHEME.match(f)]
        return found

    def broken_entries(self, p):
        broken = 0
        for path, argument in p.entries.items():
            try:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
            except OSError:
                broken += 1
                continue
            exec_line = re.search(r"^Exec=(.*)$", text, re.M)
            ok = (os.access(path, os.X_OK) and exec_line is not None
                  and exec_line.group(1) == f'"{p.exe}" {argument}'
                  and os.access(p.exe, os.X_OK))
            if ok and self.validate:
                ok = subprocess.run([self.validate, path], capture_output=True).returncode == 0
            broken += not ok
        return broken


class Scenario:
    """One kind of trial: prepare a home, run the launcher into a kill."""

    def __init__(self, name, args, checker, root):
        self.name, self.args, self.checker, self.root = name, args, checker, root
        self.trials = self.killed = self.corrupt = self.leftovers = self.broken = 0
        self.leftover_paths = []

    def newer(self, p):
        subprocess.run([self.args.stamp, self.args.launcher, p.download, "1.0.0.5"],
                       check=True, capture_output=True)
        return md5(p.download)

    def installed(self, p):
        run(p, self.args.launcher)
        if not os.path.exists(p.exe):
            raise RuntimeError("the preparing start installed nothing")

    def prepare(self, p):
        """Gives (program, arguments, the launcher contents that are right)."""
        old = md5(self.args.launcher)
        if self.name in ("finish", "fulldisk", "strace-finish"):
            self.installed(p)
            os.makedirs(p.cache, exist_ok=True)
            new = self.newer(p)
            return p.download, ["-d " + p.exe], {old, new}
        if self.name == "settings":
            self.installed(p)
            with open(p.settings, "wb") as f:
                f.write(self.checker.defaults)
            return p.exe, [], {old}
        downloads = os.path.join(p.home, "Downloads")
        os.makedirs(downloads)
        source = os.path.join(downloads, "quorvel-launcher")
        shutil.copy2(self.args.launcher, source)
        return source, [], {old}

    def trial(self, kill_after=None, wrapper=(), before_next=None, was_killed=None):
        """was_killed, when given, tells after the run whether a kill landed
        (an injected kill may hit any process of the run)."""
        p = Profile(self.root)
        try:
            program, arguments, right = self.prepare(p)
            if before_next is None and self.name == "fulldisk":
                before_next = fill_disk(p)
            killed, seconds = run(p, program, arguments, kill_after, wrapper)
            if was_killed is not None:
                killed = was_killed()
            self.trials += 1
            self.killed += killed
            self.corrupt += self.checker.corrupt_now(p, right)
            # The next start: the installed launcher if there is one. Its
            # clean-up must work on a disk that is still full.
            run(p, p.exe if os.access(p.exe, os.X_OK) else program)
            left = self.checker.leftovers(p)
            self.leftovers += len(left)
            self.leftover_paths += left
            if before_next:
                before_next()
                run(p, p.exe if os.access(p.exe, os.X_OK) else program)
            self.corrupt += self.checker.corrupt_or_missing(p, right)
            self.broken += self.checker.broken_entries(p)
            return seconds
        finally:
            p.remove()

    def report(self):
        print(f"{self.name:14} trials {self.trials:4}  killed {self.killed:4}  "
              f"corrupt or missing {self.corrupt}  leftovers {self.leftovers}  "
              f"broken entries {self.broken}")
        for path in self.leftover_paths[:5]:
            print("    leftover:", path)
        return self.corrupt == 0 and self.leftovers == 0 and self.broken == 0


def fill_disk(p):
    """Leaves less room on the home's file system than a launcher takes;
    gives what frees it again."""
    filler = os.path.join(p.home, "filler")
    st = os.statvfs(p.home)
    room = st.f_bavail * st.f_frsize - os.path.getsize(p.download) // 2
    with open(filler, "wb") as f:
        try:
            f.write(b"\0" * max(room, 0))
        except OSError:
            pass
    return lambda: os.unlink(filler)


def random_kills(scenario, trials, rng):
    # The moment of the kill spreads over a whole unhindered run.
    span = scenario.trial()
    for _ in range(trials - 1):
        scenario.trial(kill_after=rng.uniform(0, span * 1.2))


def kill_points(scenario, rng, limit):
    """One trial per file-changing system call, found by a traced run. A
    normal run stays at the login page, so the points end where the traced
    run writes that the installation is up to date (the write to stderr is
    traced too, to find that place)."""
    p = Profile(scenario.root)
    try:
        program, arguments, _ = scenario.prepare(p)
        log = os.path.join(p.home, "strace.log")
        run(p, program, arguments, wrapper=("strace", "-f", "-qq", "-s", "256", "-o", log, "-e",
                                            "trace=" + FILE_CHANGING + ",write"))
        with open(log, encoding="utf-8", errors="replace") as f:
            traced = [m.group(1, 2) for m in
                      (re.match(r"^\d+\s+(\w+)\((.*)", line) for line in f) if m]
    finally:
        p.remove()
    calls = []
    for name, call in traced:
        if name == "write":
            if "installation up to date" in call:
                break
            continue
        calls.append((name, call))
    points, seen = [], {}
    for name, call in calls:
        seen[name] = seen.get(name, 0) + 1
        if name != "openat" or WRITE_OPEN.search(call):
            points.append((name, seen[name]))
    if limit is not None and len(points) > limit:
        points = sorted(rng.sample(points, limit), key=points.index)
    kills = os.path.join(scenario.root, "strace-kills.log")

    def landed():
        with open(kills, encoding="utf-8", errors="replace") as f:
            return "+++ killed by SIGKILL" in f.read()

    for name, nth in points:
        scenario.trial(wrapper=("strace", "-f", "-q", "-o", kills, "-e", "trace=" + name, "-e",
                                f"inject={name}:signal=SIGKILL:when={nth}"),
                       was_killed=landed)
    return len(points)


def with_tmpfs(size_mb, body):
    mount = tempfile.mkdtemp(prefix="faults-tmpfs-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_mb}m", "tmpfs", mount],
                   check=True)
    try:
        return body(mount)
    finally:
        subprocess.run(["umount", "-l", mount], check=False)
        os.rmdir(mount)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--launcher", required=True)
    ap.add_argument("--stamp", required=True, help="the stamp-version tool")
    ap.add_argument("--archive", required=True, help="res/zip/269.zip")
    ap.add_argument("--icon", required=True, help="res/images/icon/273.png")
    ap.add_argument("--trials", type=int, default=200, help="per scenario")
    ap.add_argument("--scenarios", default="finish,install,settings,strace,fulldisk")
    ap.add_argument("--tmpfs", action="store_true", help="full-disk trials (root only)")
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    checker = Checker(args)
    wanted = args.scenarios.split(",")
    root = tempfile.mkdtemp(prefix="faults-")
    results = []
    try:
        for name in ("finish", "install", "settings"):
            if name in wanted:
                s = Scenario(name, args, checker, root)
                random_kills(s, args.trials, rng)
                results.append(s.report())
        if "strace" in wanted:
            if shutil.which("strace"):
                for name in ("strace-install", "strace-finish"):
                    s = Scenario(name, args, checker, root)
                    # The short run tries a few of the kill points.
                    limit = None if args.trials >= 100 else args.trials
                    kill_points(s, rng, limit)
                    results.append(s.report())
            else:
                print("strace          skipped: strace is not installed")
        if "fulldisk" in wanted:
            if args.tmpfs and os.geteuid() == 0:
                size = os.path.getsize(args.launcher) * 3 // (1024 * 1024) + 8
                s = Scenario("fulldisk", args, checker, None)

                def trials(mount):
                    s.root = mount
                    s.trial()
                    for _ in range(max(args.trials - 1, 0)):
                        s.trial(kill_after=rng.uniform(0, 0.5) if rng.random() < 0.5 else None)

                with_tmpfs(size, trials)
                results.append(s.report())
            else:
                print("fulldisk        skipped: needs --tmpfs and root")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
