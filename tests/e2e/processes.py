"""The processes an end-to-end test starts, followed to the last one. The test's process is made
the reaper of every orphan among its descendants (PR_SET_CHILD_SUBREAPER), so that a daemon that
leaves its parent and its process group still descends from the test. A service's processes are
the tree under the one it started, its process group, and every process whose environment carries
its mark (MARK), which each program it starts inherits: so a daemon that forked away before its
service stopped is still known as the service's. end() stops them: SIGTERM, then SIGKILL after a
bound, each reaped where the test is its parent. sweep() ends whatever still descends from the
test, or carries the mark of one of its services, when it ends: never the other members of a
process group the test itself belongs to (a shell's pipeline, run by hand)."""

import ctypes
import itertools
import os
import signal
import time

MARK = "ULVRETH_E2E_SERVICE"
PR_SET_CHILD_SUBREAPER = 36
_marks = itertools.count(1)


def adopt_orphans():
    """Makes this process the reaper of orphaned descendants; False where the kernel refuses."""
    libc = ctypes.CDLL(None, use_errno=True)
    return libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0


def new_mark():
    """A mark no other service of this test carries."""
    return f"{os.getpid()}.{next(_marks)}"


def table():
    """Every process as pid: (parent pid, process group, state letter)."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        found[int(entry)] = (int(fields[1]), int(fields[2]), fields[0])
    return found


def descendants(root, processes):
    """The processes beneath root (not root itself)."""
    children = {}
    for pid, (parent, _, _) in processes.items():
        children.setdefault(parent, []).append(pid)
    found, todo = set(), [root]
    while todo:
        for child in children.get(todo.pop(), ()):
            if child not in found:
                found.add(child)
                todo.append(child)
    return found


def marked(mark, pids, prefix=False):
    """Those of pids whose environment carries mark (with prefix, any mark that starts with it;
    unreadable ones, a zombie's or another user's, carry none)."""
    wanted = f"{MARK}={mark}".encode()
    found = set()
    for pid in pids:
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                entries = environ.read().split(b"\0")
        except OSError:
            continue
        if any(entry.startswith(wanted) if prefix else entry == wanted for entry in entries):
            found.add(pid)
    return found


def members(root, mark=None, ended=False):
    """The running processes of a service: root, its tree, its process group, those marked;
    with ended, also those that have ended and wait to be reaped."""
    processes = table()
    found = descendants(root, processes) | {pid for pid, (_, group, _) in processes.items()
                                            if group == root}
    if mark is not None:
        found |= marked(mark, processes)
    if root in processes:
        found.add(root)
    return {pid for pid in found if ended or processes[pid][2] != "Z"}


def reap(pids, owned=()):
    """Collects the exit of those of pids that are this process's children and have ended, but
    those in owned, which their subprocess.Popen waits for."""
    for pid in set(pids) - set(owned):
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass


def end(find, grace, owned=()):
    """Ends the processes find() returns, found anew at each step as an ending one may start
    others: SIGTERM, then SIGKILL after grace seconds, waiting at most grace seconds more until
    none runs; reaps every one signalled (see reap). Returns the pids that would not end."""
    signalled = set()
    for number in (signal.SIGTERM, signal.SIGKILL):
        deadline, sent = time.monotonic() + grace, set()
        while True:
            running = find()
            for pid in running - sent:
                try:
                    os.kill(pid, number)
                except ProcessLookupError:
                    pass
            sent |= running
            reap(sent, owned)
            if not running or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        signalled |= sent
    left = find()
    reap(signalled, owned)
    return left


def own(ended=False):
    """This process's running descendants and those carrying the mark of one of its services;
    with ended, also those waiting to be reaped."""
    me, processes = os.getpid(), table()
    found = descendants(me, processes) | marked(f"{me}.", processes, prefix=True)
    return {pid for pid in found - {me}
            if pid in processes and (ended or processes[pid][2] != "Z")}


def sweep(grace=3):
    """Ends every process still descending from this one or carrying its services' marks, and
    reaps it. Returns the command lines of those found running."""
    running = own()
    names = []
    for pid in sorted(running):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                names.append(cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip())
        except OSError:
            continue
    if running:
        end(own, grace)
    while True:  # zombies left by orphans that ended on their own
        try:
            if os.waitpid(-1, os.WNOHANG)[0] == 0:
                break
        except ChildProcessError:
            break
    return names
