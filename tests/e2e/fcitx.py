"""fcitx5, the input method framework of Chinese Linux desktops, as a service of the end-to-end
tests: configured only through files in the test's own home (its pinyin engine the current input
method, active from the start, without notifications, cloud pinyin or a tray, and leaving the
display's keyboard layout alone), on a session bus of the test's own, serving X programs through
XIM (XMODIFIERS=@im=fcitx in theirs). A machine without fcitx5 or its pinyin engine fails the test,
naming the package: a Chinese player's input method is what the test is about."""

import os
import shutil
import subprocess

from constants import WAIT_TIMEOUT
from harness import Failure
from services import Service

# The one group of input methods: the US keyboard, and pinyin, the current one.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""
# Active in every new input context, with no popup naming the input method; the addons that
# would reach out of the test (notifications, the tray, the network, Wayland) are off.
CONFIG = """[Behavior]
ActiveByDefault=True
ShareInputState=No
ShowInputMethodInformation=False
showInputMethodInformationWhenFocusIn=False
ShowFirstInputMethodInformation=False
OverrideXkbOption=False

[Behavior/DisabledAddons]
0=notifications
1=notificationitem
2=kimpanel
3=cloudpinyin
4=wayland
5=waylandim
"""
XCB_CONFIG = "Allow Overriding System XKB Settings=False\n"
# What XIM clients ask for, and the atom the server lists on the root window once it serves.
MODIFIERS = "@im=fcitx"
SERVER_ATOM = "@server=fcitx"
INPUT_METHOD = "pinyin"


class Fcitx(Service):
    """fcitx5 on a display, on the given session bus (services.SessionBus); ready once its XIM
    server is listed on the root window (XIM_SERVERS), when it is checked to offer pinyin."""

    name = "fcitx5"

    def __init__(self, display, bus):
        super().__init__(display.artifacts,
                         dict(display.env, DBUS_SESSION_BUS_ADDRESS=bus.address,
                              XDG_RUNTIME_DIR=display.runtime))
        self.display, self.bus = display, bus

    def prepare(self):
        if not shutil.which("fcitx5"):
            raise Failure("fcitx5 is not installed (Debian package fcitx5): no input method to "
                          "test with")
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(os.path.join(folder, "conf"))
        for name, text in (("profile", PROFILE), ("config", CONFIG),
                           (os.path.join("conf", "xcb.conf"), XCB_CONFIG)):
            with open(os.path.join(folder, name), "w") as out:
                out.write(text)

    def command(self):
        return ["fcitx5"]

    def ready(self):
        x = self.display.x
        return SERVER_ATOM in x.atom_names(x.root, "XIM_SERVERS")

    def __enter__(self):
        super().__enter__()
        try:
            methods = subprocess.run(
                ["dbus-send", f"--bus={self.bus.address}", "--print-reply",
                 "--dest=org.fcitx.Fcitx5", "/controller",
                 "org.fcitx.Fcitx.Controller1.AvailableInputMethods"],
                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                timeout=WAIT_TIMEOUT).stdout
            if not methods:
                raise Failure("fcitx5 does not answer on its session bus; the last lines of "
                              f"{self.log_path}:\n{self.log_tail()}")
            if f'string "{INPUT_METHOD}"' not in methods:
                raise Failure("fcitx5 has no pinyin engine (Debian package "
                              "fcitx5-chinese-addons)")
        except BaseException:
            self.stop()
            raise
        return self
