#!/usr/bin/python3
"""telimctl beside the machine's other serial programs, on one simulated modem.

usage: neighbours_test.py TELIMCTL MODEM_SIM

Each row puts telimctl and another program on the port of a simulated modem: picocom,
minicom, pyserial (with exclusive=True and without), a plain open() without any lock, or a
second telimctl. One of them holds the port and the other tries to take it. The rows check
who gets the port, what the refused one says, that no byte of the refused one reached the
modem, and what the modem holds afterwards.

What each program honours: picocom and pyserial (exclusive=True) take and honour flock()
on the device; minicom writes and honours the lock file /var/lock/LCK..NAME; pyserial
without exclusive honours nothing, and only the exclusive open (TIOCEXCL) stops it, which
the administrator passes. So the table runs twice: as the administrator (when the test
runs as root) and as an ordinary user (nobody when run as root, else this user).

Exit status: 0 every row passed, 1 some row failed, 77 a program it needs is missing.
"""
import atexit
import fcntl
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import traceback

TELIMCTL = ""
SIM = ""
SCRATCH = ""  # this run's folder: the copied programs and a folder for each pass
NOBODY = 65534
LOCK_DIR = "/var/lock"
REFUSED = "Device unavailable, change serial port"
CYCLES = 3  # a link test of three cycles holds the port for about 6 s
PYTHON = r"python3(\.\d+)?"  # how the process of a python child is named

# Every child started, so that none outlives the test whatever happens.
CHILDREN = []


def end_children():
    for proc in CHILDREN:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


atexit.register(end_children)


def poll(condition, timeout, step=0.02):
    """condition()'s value once true, or its last (false) value when the time is up."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


def stop(proc, timeout=5):
    """Ends a child: SIGTERM, and SIGKILL when it does not end in time."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def lock_file(dev):
    return os.path.join(LOCK_DIR, "LCK.." + dev[len("/dev/"):].replace("/", "_"))


def remove_stale_lock(dev):
    """Removes the lock file of `dev` when the process it names has ended (minicom and a
    killed program can leave one behind); a live owner's file stays."""
    path = lock_file(dev)
    try:
        with open(path, "rb") as f:
            text = f.read().decode("latin-1").split()
    except OSError:
        return
    pid = int(text[0]) if text and text[0].isdigit() else 0
    if pid > 0 and os.path.exists(f"/proc/{pid}"):
        return
    try:
        os.remove(path)
    except OSError:
        pass


class Result:
    def __init__(self, rc, out, err):
        self.rc, self.out, self.err = rc, out, err

    def short(self):
        text = (self.err.strip() or self.out.strip()).replace("\n", " | ")
        return f"exit {self.rc}: {text[:300]}"


class Pass:
    """Who the programs of a pass run as, in a folder of their own."""

    def __init__(self, name, uid, folder, telimctl, sim):
        self.name = name
        self.uid = uid  # None: as this process
        # The administrator passes every exclusive open: only the locks stop it.
        self.admin = (os.geteuid() if uid is None else uid) == 0
        self.dir = folder
        self.telimctl = telimctl
        self.sim = sim
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin",
            "HOME": folder,
            "XDG_DATA_HOME": os.path.join(folder, "data"),
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "LANG": "C.UTF-8",
            "TERM": "vt100",
        }
        self.qcf = os.path.join(folder, "sysCode77.qcf")
        self._baseline = None

    def popen(self, argv, nice=False, **kw):
        """Starts `argv` as the pass's user; `nice`: behind telimctl and the modem for the
        processor (nice and its exec keep the process number)."""
        if nice:
            argv = ["nice", "-n", "10", *argv]
        if self.uid is not None:
            kw.update(user=self.uid, group=self.uid, extra_groups=[])
        proc = subprocess.Popen(argv, env=self.env, cwd=self.dir, **kw)
        CHILDREN.append(proc)
        return proc

    def run(self, argv, timeout=30):
        proc = self.popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
        try:
            out, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
            return Result(-9, out.decode("latin-1"), err.decode("latin-1") + " (timed out)")
        return Result(proc.returncode, out.decode("latin-1"), err.decode("latin-1"))

    def ctl(self, *args):
        return self.run([self.telimctl, *args])

    def baseline(self):
        """The configuration a fresh simulated modem holds, read by telimctl."""
        if self._baseline is None:
            with Sim(self) as sim:
                self._baseline = read_config(self, sim.dev)
            if self._baseline is None:
                raise RuntimeError("a fresh simulated modem cannot be read")
        return self._baseline

    def prepare(self):
        """The configuration file that `write` rows send: the defaults with channel 1's
        system code changed, so that a write that got through shows in the modem."""
        for args in (["defaults", "--sub-band", "9", "-o", self.qcf],
                     ["set", self.qcf, "1.sysCode=77"]):
            r = self.ctl(*args)
            if r.rc != 0:
                raise RuntimeError(f"telimctl {' '.join(args)}: {r.short()}")
        shown = json.loads(self.ctl("show", self.qcf, "--json").out)
        if shown["channels"][0]["sysCode"] != 77:
            raise RuntimeError("the file to write does not hold system code 77")
        if self.baseline()["channels"][0]["sysCode"] == 77:
            raise RuntimeError("the modem already holds system code 77: a write would not show")


class Sim:
    """telim-modem-sim with every frame it receives logged (-v)."""

    def __init__(self, p, *extra):
        self.log = tempfile.NamedTemporaryFile(dir=p.dir, prefix="sim-", suffix=".log",
                                               delete=False)
        # --exit-after: gone by itself should the test be killed before it stops it.
        self.proc = p.popen([p.sim, "--band", "9", "--remote", "2", "-v", "--exit-after", "300",
                             *extra],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log)
        ready, _, _ = select.select([self.proc.stdout], [], [], 10)
        line = self.proc.stdout.readline().decode().strip() if ready else ""
        if not line.startswith("/dev/"):
            stop(self.proc)
            raise RuntimeError(f"the simulated modem printed no device: {line!r}")
        self.dev = line

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        stop(self.proc)
        self.proc.stdout.close()
        self.log.close()
        remove_stale_lock(self.dev)

    def frames(self):
        """The frames (good or bad) the modem has received so far."""
        with open(self.log.name, encoding="latin-1") as f:
            return [l.strip() for l in f if re.search(r"\breceived |\bbad frame:", l)]


def read_config(p, dev):
    r = p.ctl("read", "--json", "--device", dev)
    try:
        return json.loads(r.out) if r.rc == 0 else None
    except ValueError:
        return None


def config_changes(before, after):
    """The fields that differ, as 'channel 1 sysCode: 1 -> 77' (at most five)."""
    if after is None:
        return ["the modem cannot be read afterwards"]
    changes = [f"{k}: {before.get(k)} -> {after.get(k)}" for k in before
               if k != "channels" and before.get(k) != after.get(k)]
    for n, (a, b) in enumerate(zip(before["channels"], after["channels"]), 1):
        changes += [f"channel {n} {k}: {a[k]} -> {b.get(k)}" for k in a if a[k] != b.get(k)]
    return changes[:5]


def refusal_fault(r, dev, program, pid):
    """What is wrong with telimctl's refusal of `dev` held by `program` (a pattern) in
    process `pid`; None when it is right."""
    lines = r.err.splitlines()
    if r.rc != 1 or REFUSED not in lines:
        return f"not refused: {r.short()}"
    cause = (lines[lines.index(REFUSED) + 1:] or [""])[0]
    want = (rf"{re.escape(dev)} is in use by {program} \(process {pid}\)\. End that program, "
            r"or choose another port or device\.")
    if not re.fullmatch(want, cause):
        return f"cause line {cause!r}, expected one naming {program} (process {pid})"
    return None


# --- the other programs --------------------------------------------------------------------

class Terminal:
    """picocom or minicom on a pseudo-terminal of the test's own, as on a user's terminal."""

    def __init__(self, p, argv, nice=False):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        if p.uid is not None:
            os.fchown(slave, p.uid, -1)
        # setsid --ctty: a session of its own with this terminal as its controlling one, in
        # the same process, so that the pid is the program's.
        self.proc = p.popen(["setsid", "--ctty", *argv], nice=nice, stdin=slave,
                            stdout=slave, stderr=slave)
        os.close(slave)
        self.master = master
        self.output = b""
        self.pid = self.proc.pid

    @property
    def text(self):
        return self.output.decode("latin-1")

    def pump(self, timeout):
        """Reads what it wrote; False once it has closed its terminal."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if ready:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return False
            if not data:
                return False
            self.output += data
        return True

    def wait_for(self, patterns, timeout=10):
        """The first of `patterns` its output shows; None when it ended or the time ran out
        without one."""
        end = time.monotonic() + timeout
        while True:
            found = next((x for x in patterns if x in self.text), None)
            if found or time.monotonic() >= end or not self.pump(0.02):
                return found or next((x for x in patterns if x in self.text), None)

    def finish(self, timeout=3):
        """Reads its output until it ends (a refused program ends by itself)."""
        end = time.monotonic() + timeout
        while self.pump(0.02) and time.monotonic() < end:
            pass

    def alive(self):
        return self.proc.poll() is None

    def said(self):
        return self.text.strip()[-300:]

    def stop(self):
        stop(self.proc)
        os.close(self.master)


class Picocom(Terminal):
    program = "picocom"
    READY = "Terminal ready"

    def __init__(self, p, dev, nice=False):
        super().__init__(p, ["picocom", "-b", "9600", dev], nice)

    def holding(self):
        return self.wait_for([self.READY, "FATAL"]) == self.READY

    def received(self):
        """What it showed of the line since it took the port."""
        self.pump(0)
        return self.text.split(self.READY, 1)[-1].strip("\r\n")


class Minicom(Terminal):
    program = "minicom"
    READY = "Welcome to minicom"

    def __init__(self, p, dev, nice=False):
        # Not -o: that skips the lock files.
        super().__init__(p, ["minicom", "-D", dev, "-b", "9600"], nice)
        self.dev = dev

    def holding(self):
        return self.wait_for([self.READY, "is locked", "cannot open"]) == self.READY

    def received(self):
        return ""  # its screen does not tell the line's bytes from its own drawing

    def stop(self):
        # SIGTERM costs it 3 s of hanging up; killed, it leaves its lock file, removed here
        # as its process has ended.
        self.proc.kill()
        super().stop()
        remove_stale_lock(self.dev)


CHILD = r"""
import os, select, sys
mode, dev, how = sys.argv[1:4]


def take():
    if mode == "open":
        return os.open(dev, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK), None
    import serial
    port = serial.Serial(dev, 9600, timeout=0, exclusive=(mode == "exclusive"))
    return port.fileno(), port


if how == "tries":  # one attempt for every line of input, the port closed again at once
    for _ in sys.stdin:
        try:
            fd, port = take()
        except Exception as e:
            print("refused:", e, flush=True)
            continue
        port.close() if port else os.close(fd)
        print("opened", flush=True)
    sys.exit(0)
try:
    fd, port = take()
except Exception as e:
    print("refused:", e, flush=True)
    sys.exit(3)
print("opened", flush=True)
# Held until its input ends. pyserial reads the line and shows what comes; the plain open
# only keeps the device open.
watched = [sys.stdin] + ([fd] if mode != "open" else [])
while True:
    ready, _, _ = select.select(watched, [], [])
    if sys.stdin in ready:
        break
    try:
        print("rx", os.read(fd, 512).hex(), flush=True)
    except BlockingIOError:
        pass
    except OSError as e:
        print("read failed:", e, flush=True)
        break
"""


class PyChild:
    """A python child with the port: pyserial with exclusive=True ('exclusive') or without
    ('plain'), or os.open() alone, without any lock ('open'). It holds the port until
    stopped, or (`tries`) tries to take it once for every attempt() and lets it go again."""
    program = PYTHON

    def __init__(self, p, mode, dev, tries=False):
        self.proc = p.popen([sys.executable, "-c", CHILD, mode, dev, "tries" if tries else "hold"],
                            nice=tries, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
        self.pid = self.proc.pid
        self.lines = []

    def _more(self, timeout):
        """Reads one line when one comes within `timeout` (None when none came); False at
        the end of its output."""
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            return None
        line = self.proc.stdout.readline()
        if not line:
            return False
        self.lines.append(line.decode("latin-1").rstrip("\n"))
        return True

    def line(self, n, timeout=10):
        """Its n-th line of output, waiting for it."""
        end = time.monotonic() + timeout
        while len(self.lines) <= n and time.monotonic() < end and self._more(0.05) is not False:
            pass
        return self.lines[n] if len(self.lines) > n else f"(nothing; exit {self.proc.poll()})"

    def first_line(self):
        return self.line(0)

    def holding(self):
        return self.first_line() == "opened"

    def attempt(self):
        n = len(self.lines)
        self.proc.stdin.write(b"try\n")
        self.proc.stdin.flush()
        said = self.line(n)
        return said == "opened", said

    def received(self):
        while self._more(0):
            pass
        return " ".join(l for l in self.lines if l.startswith(("rx", "read failed")))

    def alive(self):
        return self.proc.poll() is None

    def said(self):
        return " | ".join(self.lines)

    def stop(self):
        try:
            self.proc.stdin.close()  # the end of its input ends it
            self.proc.wait(5)
        except (OSError, subprocess.TimeoutExpired):
            pass
        stop(self.proc)
        self.proc.stdout.close()


HOLDERS = {
    "picocom": Picocom,
    "minicom": Minicom,
    "pyserial exclusive=True": lambda p, dev: PyChild(p, "exclusive", dev),
    "pyserial without exclusive": lambda p, dev: PyChild(p, "plain", dev),
}


# --- rows: another program holds the port --------------------------------------------------

def foreign_holder_refuses_us(p, holder_name, command):
    """While another program holds the port, telimctl `command` is refused naming it, sends
    the modem nothing, and leaves the modem's configuration as it was."""
    args = {"read": ["read"],
            "write": ["write", "--no-backup", p.qcf],
            "link-test": ["link-test", "--target", "2", "--cycles", str(CYCLES)]}[command]
    baseline = p.baseline()
    faults = []
    with Sim(p) as sim:
        holder = HOLDERS[holder_name](p, sim.dev)
        try:
            if not holder.holding():
                return [f"{holder_name} could not take the free port: {holder.said()!r}"]
            before = len(sim.frames())
            r = p.ctl(*args, "--device", sim.dev)
            fault = refusal_fault(r, sim.dev, holder.program, holder.pid)
            if fault:
                faults.append(fault)
            # Bytes that reached the modem show as a frame, good or bad, within its idle gap.
            if poll(lambda: len(sim.frames()) > before, 0.3):
                faults.append(f"the modem received: {sim.frames()[before:][:2]}")
            seen = holder.received()
            if seen:
                faults.append(f"{holder_name} received {seen[:120]!r}")
            if not holder.alive():
                faults.append(f"{holder_name} lost the port")
        finally:
            holder.stop()
        faults += config_changes(baseline, read_config(p, sim.dev))
    return faults


def unlocked_opener(p, force):
    """A process with the device open but no lock at all: telimctl read refuses naming it;
    with --force it goes on past it and says so."""
    baseline = p.baseline()
    with Sim(p) as sim:
        holder = PyChild(p, "open", sim.dev)
        try:
            if not holder.holding():
                return [f"the plain open failed: {holder.first_line()}"]
            r = p.ctl("read", "--json", "--device", sim.dev, *(["--force"] if force else []))
        finally:
            holder.stop()
    if not force:
        fault = refusal_fault(r, sim.dev, PYTHON, holder.pid)
        return [fault] if fault else []
    if r.rc != 0:
        return [f"--force did not go on: {r.short()}"]
    faults = []
    said = rf"going on although {PYTHON} \(process {holder.pid}\) has the device open"
    if not re.search(said, r.err, re.I):
        faults.append(f"no word of going on past process {holder.pid}: {r.short()}")
    try:
        faults += config_changes(baseline, json.loads(r.out))
    except ValueError:
        faults.append(f"no configuration printed: {r.out[:100]!r}")
    return faults


# --- rows: telimctl holds the port while the others keep trying ----------------------------

class Trace:
    """telimctl's --trace file: its open and close notes tell where its line is."""

    def __init__(self, path):
        self.path = path

    def snapshot(self):
        """(lines, opens, closes) written so far."""
        try:
            with open(self.path, encoding="latin-1") as f:
                lines = [l.split("\t") for l in f.read().splitlines() if l[:1].isdigit()]
        except OSError:
            lines = []
        notes = [l for l in lines if len(l) >= 6 and l[2] == "--"]
        opens = sum(1 for l in notes if l[3] == "open" and l[5].endswith(": ok"))
        return len(lines), opens, sum(1 for l in notes if l[3] == "close")


def picocom_refusals(p, dev):
    said = [f"FATAL: cannot lock {dev}: Resource temporarily unavailable"]
    if not p.admin:  # an ordinary user meets the exclusive open first
        said.append(f"FATAL: cannot open {dev}: Device or resource busy")
    return said


def pyserial_refusals(p, dev, exclusive):
    said = [f"refused: [Errno 11] Could not exclusively lock port {dev}"] if exclusive else []
    if not p.admin:
        said.append(f"refused: [Errno 16] could not open port {dev}")
    return said


class Spawning:
    """Tries with a new process each time (picocom, minicom, telimctl)."""

    def __init__(self, attempt, p, dev, holder_pid):
        self.attempt = lambda: attempt(p, dev, holder_pid)

    def stop(self):
        pass


def terminal_attempt(cls, ready, refused):
    def attempt(p, dev, holder_pid):
        t = cls(p, dev, nice=True)
        try:
            seen = t.wait_for([ready, *refused(p, dev)])
            if seen != ready:
                t.finish()
            return seen == ready, t.text.strip()
        finally:
            t.stop()
    return lambda p, dev, holder_pid: Spawning(attempt, p, dev, holder_pid)


def telimctl_attempt(p, dev, holder_pid):
    r = p.run(["nice", "-n", "10", p.telimctl, "read", "--json", "--device", dev])
    return r.rc == 0, refusal_fault(r, dev, "telimctl", holder_pid) or "refused as it should"


def minicom_refusals(p, dev):
    return [f"Device {dev} is locked."]


# name: (a prober for (p, dev, holder pid), with attempt() -> (got the port, its words);
# the words of a refusal for (p, dev))
PROBERS = {
    "picocom": (terminal_attempt(Picocom, Picocom.READY, picocom_refusals), picocom_refusals),
    "minicom": (terminal_attempt(Minicom, Minicom.READY, minicom_refusals), minicom_refusals),
    # One python process tries again and again: a new one would take longer to start than
    # the link test's close/reopen gap lasts.
    "pyserial exclusive=True": (lambda p, dev, _: PyChild(p, "exclusive", dev, tries=True),
                                lambda p, dev: pyserial_refusals(p, dev, True)),
    "pyserial without exclusive": (lambda p, dev, _: PyChild(p, "plain", dev, tries=True),
                                   lambda p, dev: pyserial_refusals(p, dev, False)),
    "a second telimctl read": (lambda p, dev, pid: Spawning(telimctl_attempt, p, dev, pid),
                               lambda p, dev: ["refused as it should"]),
}
LOCKING = ("picocom", "minicom", "pyserial exclusive=True", "a second telimctl read")
UNLOCKED = ("pyserial without exclusive",)


class Attempt:
    def __init__(self, start, end, got, text):
        self.start, self.end, self.got, self.text = start, end, got, text


def keep_trying(p, name, dev, holder, trace, done, attempts):
    """Tries to take the port every ~20 ms from telimctl's first open until it has ended."""
    if not poll(lambda: trace.snapshot()[1] >= 1 or holder.poll() is not None, 15):
        return
    prober = PROBERS[name][0](p, dev, holder.pid)
    try:
        while not done.is_set():
            start = trace.snapshot()
            try:
                got, text = prober.attempt()
            except Exception as e:  # shows as an attempt that was not refused as expected
                got, text = False, f"the attempt failed: {type(e).__name__}: {e}"
            attempts.append(Attempt(start, trace.snapshot(), got, text))
            done.wait(0.02)
    finally:
        prober.stop()


class HeldRun:
    """telimctl `command` on a simulated modem while each of `probers` keeps trying to take
    the port; the rows of the probers and of telimctl itself look at one run."""

    def __init__(self, p, command, probers):
        # A write of about 2 s: the modem acknowledges it late (telimctl waits 1.2 s).
        extra = ["--fault", "late", "--fault-on", "write", "--late-ms", "800"] \
            if command == "write" else []
        args = {"link-test": ["link-test", "--target", "2", "--cycles", str(CYCLES), "--json"],
                "write": ["write", "--verify", p.qcf]}[command]
        trace = Trace(os.path.join(p.dir, f"{command}-{time.monotonic_ns()}.trace"))
        self.attempts = {name: [] for name in probers}
        with Sim(p, *extra) as sim:
            self.dev = sim.dev
            holder = p.popen([p.telimctl, *args, "--device", sim.dev, "--trace", trace.path],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
            self.pid = holder.pid
            done = threading.Event()
            threads = [threading.Thread(target=keep_trying, args=(
                p, name, sim.dev, holder, trace, done, self.attempts[name])) for name in probers]
            for t in threads:
                t.start()
            try:
                out, err = holder.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                holder.kill()
                out, err = holder.communicate()
            finally:
                done.set()
                for t in threads:
                    t.join()
            self.result = Result(holder.returncode, out.decode("latin-1"), err.decode("latin-1"))
            self.final = trace.snapshot()
            self.after = read_config(p, sim.dev)

    def while_held(self, name):
        """The attempts that ended while telimctl was still at work (it traced more after)."""
        return [a for a in self.attempts[name] if a.end[0] < self.final[0]]

    def in_gap(self, a):
        """The attempt lay wholly between a close of the line and the reopen after it."""
        _, opens, closes = a.start
        reopened_later = opens < self.final[1]  # not the last close
        return closes >= 1 and closes == opens and a.end[1] == opens and reopened_later


RUNS = {}


def held_run(p, command, probers):
    key = (p.name, command, probers)
    if key not in RUNS:
        try:
            RUNS[key] = HeldRun(p, command, probers)
        except Exception as e:  # every row of the run fails with it
            RUNS[key] = e
    if isinstance(RUNS[key], Exception):
        raise RUNS[key]
    return RUNS[key]


def prober_refused(p, command, probers, name):
    """Every attempt of `name` while telimctl held the port was refused in that program's
    own words; with the link test, attempts in its close/reopen gaps among them."""
    run = held_run(p, command, probers)
    mine = run.while_held(name)
    gaps = sum(1 for a in mine if run.in_gap(a))
    note = f"{len(mine)} attempts" + (f", {gaps} in the close/reopen gaps"
                                      if command == "link-test" else "")
    if not mine:
        return [f"no attempt while telimctl held the port ({len(run.attempts[name])} in all)"]
    words = PROBERS[name][1](p, run.dev)
    wrong = [a for a in mine if a.got or not any(w in a.text for w in words)]
    faults = []
    if wrong:
        faults.append(f"{len(wrong)} of {len(mine)} attempts not refused as expected ({words}): "
                      + "; ".join(repr(a.text[-200:]) for a in wrong[:2]))
    if command == "link-test" and not gaps:
        faults.append("no attempt fell in the link test's close/reopen gaps")
    return faults, note


def holder_kept_its_port(p, command, probers):
    """telimctl did its work with the others trying all along, and the modem holds what it
    says. When a plain open as the administrator can get in (nothing stops it), only that
    telimctl does not report success while the modem holds something else."""
    run = held_run(p, command, probers)
    r = run.result
    lenient = p.admin and probers == UNLOCKED
    if r.rc != 0:
        return [] if lenient else [f"telimctl {command} failed: {r.short()}"]
    faults = []
    if command == "link-test":
        report = json.loads(r.out)
        if not lenient and report["received"] != CYCLES:
            faults.append(f"{report['received']} of {CYCLES} cycles answered: "
                          + "; ".join(f"{c['cycle']} at {c['timeMs']} ms: {c['text']}"
                                      for c in report["cycles"]))
        if not report["restored"]:
            faults.append("the configuration was not restored")
        faults += config_changes(p.baseline(), run.after)
    else:
        if "Verified" not in r.err:
            faults.append(f"no verification: {r.short()}")
        written = json.loads(p.ctl("show", p.qcf, "--json").out)
        faults += config_changes({"channels": written["channels"]},
                                 run.after and {"channels": run.after["channels"]})
    return faults


# --- the table -------------------------------------------------------------------------------

def table(p):
    rows = []
    for holder in HOLDERS:
        for command in ("read", "write", "link-test"):
            rows.append((f"{holder} holds the port: telimctl {command} is refused",
                         foreign_holder_refuses_us, (holder, command)))
    rows.append(("a plain open() holds the device: telimctl read is refused",
                 unlocked_opener, (False,)))
    rows.append(("a plain open() holds the device: telimctl read --force goes on, says so",
                 unlocked_opener, (True,)))
    for command in ("link-test", "write"):
        for probers in (LOCKING, UNLOCKED):
            for name in probers:
                # As the administrator nothing keeps a plain open out: its row is left out,
                # and telimctl's own row below only checks that it claims no false success.
                if name in UNLOCKED and p.admin:
                    continue
                rows.append((f"telimctl {command} holds the port: {name} is refused all along",
                             prober_refused, (command, probers, name)))
            rows.append((f"telimctl {command} with {', '.join(probers)} trying: "
                         "done and as it says", holder_kept_its_port, (command, probers)))
    return rows


def run_table(p):
    passed = failed = 0
    try:
        p.prepare()
        setup = None
    except Exception as e:
        setup = f"setup: {e}"
    for name, check, args in table(p):
        began = time.monotonic()
        note = ""
        try:
            if setup:
                raise RuntimeError(setup)
            faults = check(p, *args)
            if isinstance(faults, tuple):
                faults, note = faults
        except Exception as e:
            faults = [f"{type(e).__name__}: {e}"]
            if not isinstance(e, RuntimeError):
                faults.append(traceback.format_exc().strip().splitlines()[-3])
        took = f"{time.monotonic() - began:.1f} s"
        note = f" ({note}; {took})" if note else f" ({took})"
        print(f"{'PASS' if not faults else 'FAIL'}  [{p.name}] {name}{note}", flush=True)
        for fault in faults:
            print(f"        {fault}", flush=True)
        passed, failed = passed + (not faults), failed + bool(faults)
    return passed, failed


def copied(path):
    """A copy of a built program in the scratch folder, where the ordinary user can run it
    whatever the build tree allows, and which a rebuild in the middle of the run leaves
    alone."""
    copy = os.path.join(SCRATCH, "bin", os.path.basename(path))
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    shutil.copy(path, copy)
    os.chmod(copy, 0o755)
    return copy


def passes():
    def folder(name, uid=None):
        path = os.path.join(SCRATCH, name)
        os.makedirs(path)
        if uid is not None:
            os.chown(path, uid, uid)
        return path
    telimctl, sim = copied(TELIMCTL), copied(SIM)
    if os.geteuid() == 0:
        yield Pass("root", None, folder("root"), telimctl, sim)
        yield Pass("nobody", NOBODY, folder("nobody", NOBODY), telimctl, sim)
    else:
        print("root pass skipped: the test does not run as root", flush=True)
        yield Pass("user", None, folder("user"), telimctl, sim)


def missing():
    needs = [t for t in ("picocom", "minicom", "setsid") if not shutil.which(t)]
    try:
        import serial  # noqa: F401
    except ImportError:
        needs.append(f"pyserial for {sys.executable} (python3-serial)")
    return needs


def main():
    global TELIMCTL, SIM, SCRATCH
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    TELIMCTL, SIM = (os.path.abspath(a) for a in sys.argv[1:])
    needs = missing()
    if needs:
        print("skipped: missing " + ", ".join(needs) + " (scripts/install-deps.sh installs them)")
        return 77
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    SCRATCH = tempfile.mkdtemp(prefix="telim-neighbours-")
    os.chmod(SCRATCH, 0o755)  # the ordinary user's pass works in a folder inside
    passed = failed = 0
    try:
        for p in passes():
            ok, bad = run_table(p)
            passed, failed = passed + ok, failed + bad
    finally:
        end_children()
        shutil.rmtree(SCRATCH, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
