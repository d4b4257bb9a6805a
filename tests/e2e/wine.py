"""Wine for the end-to-end tests of the Windows executable: which build this machine can run (the
32-bit one where it runs 32-bit programs, else the 64-bit one); Wine as a service, the wineserver
of a prefix made by wineboot in the test's home, with the test's own temporary folder, settings
and language; Windows programs run in that prefix; and the game started there as the Linux game is
started, found and played on the test's X display."""

import errno
import glob
import os
import subprocess

import processes
from constants import TOOL_TIMEOUT
from display import Game
from harness import Failure, Skip
from services import Service

LOADERS = {32: "/usr/lib/wine/wine", 64: "/usr/lib/wine/wine64"}
SERVERS = ("/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver32")
# Making a prefix registers hundreds of libraries: about ten seconds on an idle machine.
BOOT_TIMEOUT = 240
# The test's prefix, as a desktop set up for Chinese would have it: the game's font family
# answered by the CJK font the tests install, and that font linked behind the dialogs' font
# (Tahoma), as Windows links its own CJK fonts, so that a prompt shows Chinese in any language.
SETTINGS = {
    r"HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements": {
        "微软雅黑": "WenQuanYi Micro Hei",
        "Microsoft YaHei": "WenQuanYi Micro Hei",
    },
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink": {
        "Tahoma": ["wqy-microhei.ttc,WenQuanYi Micro Hei"],
    },
}
LOCALE_SOURCES = "/usr/share/i18n/locales"


def runs_32_bit():
    """Whether Wine's 32-bit loader runs on this machine: some kernels refuse i386 programs."""
    try:
        return subprocess.run([LOADERS[32], "--version"], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TOOL_TIMEOUT).returncode == 0
    except OSError:
        return False


def choose_build(builds):
    """(bits, build folder) of the executable to test, from {bits: folder} (an empty folder is no
    build): the 32-bit one where this machine runs 32-bit programs, else the 64-bit one."""
    given = {bits: folder for bits, folder in builds.items() if folder}
    if 32 in given and runs_32_bit():
        print("testing the 32-bit executable", flush=True)
        return 32, given[32]
    if 64 in given:
        print("testing the 64-bit executable" + (": this machine cannot run 32-bit programs"
                                                 if 32 in given else ""), flush=True)
        return 64, given[64]
    raise Failure("no Windows build this machine can run: the 32-bit loader "
                  f"{LOADERS[32]} does not run here and no 64-bit build was given")


def registry_file(settings):
    """A .reg file (UTF-16, as regedit writes them) setting string, multi-string and number
    values."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in settings.items():
        lines.append(f"[{key}]")
        for name, value in values.items():
            if isinstance(value, int):
                text = f"dword:{value:08x}"
            elif isinstance(value, list):
                data = "".join(item + "\0" for item in value).encode("utf-16-le") + b"\0\0"
                text = "hex(7):" + ",".join(f"{byte:02x}" for byte in data)
            else:
                text = '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
            lines.append(f'"{name}"={text}')
        lines.append("")
    return ("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le")


class Wine(Service):
    """The wineserver of a Wine prefix in the test's home (the service's process, kept running
    while the test lasts), then the prefix made by wineboot and its settings written. bits picks
    the loader of the game; language (zh_CN, say) runs every Windows program in that language,
    its glibc locale compiled into the test's home; dpi sets the screen's dots per inch.
    Stopping it ends every process of the prefix (wineserver -k) and the server."""

    name = "wineserver"

    def __init__(self, display, bits, language=None, dpi=None):
        self.server = next((path for path in SERVERS if os.access(path, os.X_OK)), SERVERS[0])
        self.loader, self.tools_loader = LOADERS[bits], LOADERS[64]
        self.tools = (self.server, self.loader, self.tools_loader) + \
            (("localedef",) if language else ())
        home, self.display_env = display.home, display.env
        self.prefix, self.tmp = os.path.join(home, "wine"), os.path.join(home, "tmp")
        self.locales = os.path.join(home, "locale")
        env = dict(display.env, WINEPREFIX=self.prefix, TMPDIR=self.tmp, WINEDEBUG="-all",
                   WINESERVER=self.server, XDG_RUNTIME_DIR=display.runtime,
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   # No Mono or Gecko to install, no menu entries of the desktop's.
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        if language:
            name = f"{language}.UTF-8"
            env.update(LANG=name, LC_ALL=name, LOCPATH=self.locales)
        super().__init__(display.artifacts, env)
        self.language = language
        self.settings = dict(SETTINGS)
        if dpi:
            # The screen's dots per inch, as Windows' display settings write them.
            self.settings[r"HKEY_CURRENT_USER\Control Panel\Desktop"] = {"LogPixels": dpi}

    def prepare(self):
        os.makedirs(self.prefix)
        os.makedirs(self.tmp)
        if self.language:
            source = os.path.join(LOCALE_SOURCES, self.language)
            if not os.path.isfile(source):
                raise Skip(f"missing {source}, the locale's source (Debian package locales)")
            os.makedirs(self.locales)
            # Compiling a CJK locale takes several seconds, many more on a busy machine.
            self.tool(["localedef", "-i", self.language, "-f", "UTF-8",
                       os.path.join(self.locales, f"{self.language}.UTF-8")], "localedef",
                      env=self.display_env, timeout=BOOT_TIMEOUT)

    def command(self):
        return [self.server, "--foreground", "--persistent"]

    def ready(self):
        return glob.glob(os.path.join(self.tmp, "wine-*", "server-*", "socket"))

    def __enter__(self):
        super().__enter__()
        try:
            # Every Windows process of the prefix carries the service's mark.
            self.client_env = dict(self.env, **{processes.MARK: self.mark})
            self.run("wineboot", "--init", timeout=BOOT_TIMEOUT)
            settings = os.path.join(self.prefix, "drive_c", "settings.reg")
            with open(settings, "wb") as out:
                out.write(registry_file(self.settings))
            self.run("regedit", "/S", settings)
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.tool([self.server, "--kill"], "wineserver --kill", check=False)
        super().stop()

    def tool(self, argv, what, check=True, timeout=TOOL_TIMEOUT, env=None):
        """Runs a program to its end, its output added to the log; fails when check and it
        fails."""
        with open(self.log_path, "a") as log:
            log.write(f"$ {' '.join(argv)}\n")
            log.flush()
            try:
                code = subprocess.run(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                      stdout=log, stderr=log, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise Failure(f"{what} did not end within {timeout} s") from None
        if check and code != 0:
            raise Failure(f"{what} failed ({code}); the last lines of {self.log_path}:\n"
                          f"{self.log_tail()}")
        return code

    def run(self, *argv, timeout=TOOL_TIMEOUT, check=True):
        """Runs a Windows program of the prefix (wineboot, regedit) or a path to one to its
        end, with the 64-bit loader; returns its exit code."""
        return self.tool([self.tools_loader, *argv], " ".join(argv), check, timeout,
                         self.client_env)

    def start(self, *argv):
        """Starts a Windows program of the prefix, or a path to one, with the 64-bit loader; the
        caller ends it (harness.stop_process)."""
        return subprocess.Popen([self.tools_loader, *argv], env=self.client_env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def output(self, *argv, timeout=TOOL_TIMEOUT):
        """The standard output of a Windows program run to its end, and its exit code."""
        try:
            result = subprocess.run([self.tools_loader, *argv], env=self.client_env,
                                    stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(argv)} did not end within {timeout} s") from None
        return result.stdout.decode(errors="replace"), result.returncode

    def unix_path(self, windows_path):
        """Where a path of the prefix's C: drive lies."""
        drive, rest = windows_path.split(":", 1)
        if drive.upper() != "C":
            raise ValueError(f"{windows_path} is not on the C: drive")
        return os.path.join(self.prefix, "drive_c", *rest.strip("\\").split("\\"))


class WineGame(Game):
    """The Windows executable run by Wine on the test's display, in its prefix: found, played
    and ended as the Linux game is."""

    def __init__(self, display, wine, executable):
        if not os.path.isfile(executable):
            raise FileNotFoundError(errno.ENOENT, "no such file", executable)
        super().__init__(display, wine.loader, env=wine.client_env, arguments=[executable])

    def focus(self):
        """Wine leaves the keyboard focus to the window manager; with none, the test gives it
        the window, as a manager would."""
        if not self.display.managed:
            self.display.xdotool("windowfocus", "--sync", self.window)
        super().focus()
