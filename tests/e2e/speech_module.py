"""A speech-dispatcher output module of the end-to-end tests' own: it needs no sound device and
speaks nothing, but writes each message it is given to a file, one JSON object a line ({"kind":
"SPEAK", "text": ...}, the text without its SSML markup), and reports it spoken at once.
speech-dispatcher starts it with the path of its configuration file, whose one line names that
file. It speaks the module protocol on its standard input and output: a command line, answered
before the block of lines that some commands send, each block ending with a lone "."."""

import html
import json
import re
import sys

SPOKEN = ("SPEAK", "CHAR", "KEY", "SOUND_ICON")
SETTINGS = {"SET": ("207 OK RECEIVING SETTINGS", "203 OK SETTINGS RECEIVED"),
            "AUDIO": ("207 OK RECEIVING AUDIO SETTINGS", "203 OK AUDIO INITIALIZED"),
            "LOGLEVEL": ("207 OK RECEIVING LOGLEVEL SETTINGS", "203 OK LOGLEVEL SET")}
VOICES = (("ulvreth", "en", "none"),)
MARKUP = re.compile(r"<[^>]*>")


def reply(*lines):
    sys.stdout.write("".join(line + "\n" for line in lines))
    sys.stdout.flush()


def block():
    """The lines of a block up to its lone ".", a leading "." of a line unescaped; None where
    the input ends first."""
    lines = []
    for line in sys.stdin:
        if line == ".\n":
            return lines
        lines.append(line[1:] if line.startswith(".") else line)
    return None


def plain(ssml):
    return html.unescape(MARKUP.sub("", ssml)).strip()


def main():
    with open(sys.argv[1]) as config:
        path = config.read().strip()
    with open(path, "a", encoding="utf-8") as said:
        for line in sys.stdin:
            command = line.rstrip("\n")
            if command == "INIT":
                reply("299-ulvreth test synthesizer", "299 OK LOADED SUCCESSFULLY")
            elif command in SPOKEN:
                reply("202 OK RECEIVING MESSAGE")
                lines = block()
                if lines is None:
                    return
                said.write(json.dumps({"kind": command, "text": plain("".join(lines))},
                                      ensure_ascii=False) + "\n")
                said.flush()
                reply("200 OK SPEAKING", "701 BEGIN", "702 END")
            elif command in SETTINGS:
                receiving, received = SETTINGS[command]
                reply(receiving)
                if block() is None:
                    return
                reply(received)
            elif command == "LIST VOICES":
                reply(*("200-" + "\t".join(voice) for voice in VOICES),
                      "200 OK VOICE LIST SENT")
            elif command in ("STOP", "PAUSE"):
                pass  # each message is over as soon as it is given
            elif command.startswith("DEBUG"):
                reply("200 OK DEBUGGING " + ("ON" if command.split()[1:2] == ["ON"] else "OFF"))
            elif command == "QUIT":
                reply("210 OK QUIT")
                return
            else:
                reply("300 ERR UNKNOWN COMMAND")


if __name__ == "__main__":
    main()
