"""A real screen reader on a private desktop: Orca, speaking through speech-dispatcher.

The desktop is made with accessibility=True (a private session bus and at-spi2-core's bus
launcher, see accessibility.py). On it run speech-dispatcher, in a configuration of its own whose
only output module is the generic one writing each utterance as a line to a file, with ALSA's
null device as its sound output so that nothing waits for a sound card; and Orca with a settings
directory of its own and its debug log, whose "SPEECH OUTPUT" lines say what it would speak.
The debug log is what the tests read: it has every utterance in order, key echo included, while
the module's file shows that the utterances reach the speech server.

Orca and speech-dispatcher are Debian's (packages orca, speech-dispatcher, espeak-ng); Orca's
modules belong to Debian's own interpreter, as pyatspi's do.
"""

import json
import os
import re
import shutil
import subprocess
import threading
import tty

import accessibility
import desktop

# Tool name -> Debian package.
REQUIRED_TOOLS = {
    "orca": "orca",
    "speech-dispatcher": "speech-dispatcher",
    "/usr/lib/speech-dispatcher-modules/sd_generic": "speech-dispatcher",
    "espeak-ng": "espeak-ng",
}

SPEECHD_CONF = """\
LogLevel 2
LogDir "{logs}"
DefaultVolume 100
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
"""

# The generic module runs this for every utterance, $DATA being the text with its quotes made
# safe for the shell. The module starts only where espeak-ng, the voice it stands for, is
# installed; the command itself only writes the text.
MODULE_CONF = """\
GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
GenericCmdDependency "espeak-ng"
AddVoice "en" "MALE1" "en"
DefaultVoice "en"
GenericLanguage "en" "en" "utf-8"
"""

# Orca's own settings: speech on, no sounds, no braille, no tutorial messages, which would
# make every step longer and differ between versions.
ORCA_SETTINGS = {
    "general": {
        "enableSpeech": True,
        "enableBraille": False,
        "enableBrailleMonitor": False,
        "enableSound": False,
        "enableTutorialMessages": False,
        "enableEchoByCharacter": False,
        "enableKeyEcho": True,
        "enablePrintableKeys": True,
        "enableMnemonicSpeaking": False,
        "enablePositionSpeaking": False,
        "speechServerFactory": "orca.speechdispatcherfactory",
        "speechServerInfo": None,
        "startingProfile": ["Default", "default"],
        "activeProfile": ["Default", "default"],
        "firstStart": False,
    },
    "keybindings": {},
    "pronunciations": {},
    "profiles": {"default": {"profile": ["Default", "default"]}},
}

# "SPEECH OUTPUT: 'text'", then perhaps the voice's name and the voice's settings.
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?(?:\{.*\})?$", re.MULTILINE)


def check_tools():
    missing = sorted({pkg for tool, pkg in REQUIRED_TOOLS.items()
                      if not (os.access(tool, os.X_OK) if tool.startswith("/") else shutil.which(tool))})
    if missing:
        raise desktop.DesktopError("running the screen reader needs: apt-get install -y %s" % " ".join(missing))


def orca_version():
    """Orca's version, as (major, minor)."""
    out = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.(\d+)", out)
    return (int(found.group(1)), int(found.group(2))) if found else (0, 0)


class ScreenReader:
    """Orca and its speech server on an accessibility desktop; stopped with the desktop."""

    def __init__(self, desk, debug_log=True):
        """With debug_log, Orca keeps its debug log, which the tests read; without, it runs as a
        user runs it, and only the speech server's file shows what it said."""
        self.desktop = desk
        self.with_debug_log = debug_log
        self.dir = os.path.join(desk.dir, "screenreader")
        self.debug_log = os.path.join(self.dir, "orca-debug.out")
        self.spoken_file = os.path.join(self.dir, "spoken.txt")
        self.socket = os.path.join(self.dir, "speechd.sock")
        self.speechd = None
        self.orca = None
        self._read = 0

    def env(self):
        env = accessibility.accessibility_launcher_env(self.desktop)
        env["SPEECHD_ADDRESS"] = "unix_socket:" + self.socket
        # The server is started here; Orca's client library must not start another.
        env["SPEECHD_CMD"] = "/bin/false"
        return env

    def start(self):
        check_tools()
        os.makedirs(os.path.join(self.dir, "speechd", "modules"))
        os.makedirs(os.path.join(self.dir, "logs"))
        os.makedirs(os.path.join(self.dir, "orca"))
        with open(os.path.join(self.dir, "speechd", "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF.format(logs=os.path.join(self.dir, "logs")))
        with open(os.path.join(self.dir, "speechd", "modules", "file.conf"), "w") as f:
            f.write(MODULE_CONF.format(spoken=self.spoken_file))
        with open(os.path.join(self.dir, "orca", "user-settings.conf"), "w") as f:
            json.dump(ORCA_SETTINGS, f)
        open(self.spoken_file, "w").close()

        env = self.env()
        self.speechd = desktop._spawn(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
             os.path.join(self.dir, "speechd"), "--communication-method", "unix_socket",
             "--socket-path", self.socket, "--log-dir", os.path.join(self.dir, "logs")],
            env, os.path.join(self.dir, "speechd.log"))
        self.desktop.programs.append(desktop.Program(self.desktop, self.speechd,
                                                     os.path.join(self.dir, "speechd.log")))
        desktop.wait_until(lambda: self._alive(self.speechd, "speechd.log") and os.path.exists(self.socket),
                           message="speech-dispatcher's socket")

        if not self.with_debug_log:
            self.orca = desktop._spawn(["orca", "--user-prefs=" + os.path.join(self.dir, "orca")],
                                       env, os.path.join(self.dir, "orca.log"))
            self.desktop.programs.append(desktop.Program(self.desktop, self.orca,
                                                         os.path.join(self.dir, "orca.log")))
            # Orca's greeting reaches the speech server once it is ready.
            desktop.wait_until(lambda: self._alive(self.orca, "orca.log") and self.spoken_to_server(),
                               message="Orca to greet")
            return self

        # Orca writes its debug log through a buffer it never flushes, unless the file is a
        # terminal: then it goes out line by line. So Orca gets a pseudo-terminal, which a
        # thread of ours drains into the log as it comes.
        master, slave = os.openpty()
        tty.setraw(slave)
        self._drain = threading.Thread(target=self._copy_log, args=(master,), daemon=True)
        self._drain.start()
        try:
            self.orca = desktop._spawn(["orca", "--user-prefs=" + os.path.join(self.dir, "orca"),
                                        "--debug-file=/proc/self/fd/%d" % slave],
                                       env, os.path.join(self.dir, "orca.log"), pass_fds=(slave,))
        finally:
            os.close(slave)
        self.desktop.programs.append(desktop.Program(self.desktop, self.orca,
                                                     os.path.join(self.dir, "orca.log")))
        # Orca is ready once it has said that it listens for the desktop's events, as Orca 43
        # and as Orca 48 say it.
        desktop.wait_until(lambda: self._alive(self.orca, "orca.log") and any(
            ready in self._log_text() for ready in ("ORCA: Starting registry", "ORCA: Starting Atspi main event loop")),
            message="Orca to start")
        return self

    def _copy_log(self, master):
        with open(self.debug_log, "ab", buffering=0) as log:
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:  # the last writer has gone
                    break
                if not data:
                    break
                log.write(data)
        os.close(master)

    def _alive(self, process, log):
        if process.poll() is not None:
            raise desktop.DesktopError("%s ended with %s:\n%s" % (process.args[0], process.returncode,
                                                                  desktop._tail(os.path.join(self.dir, log))))
        return True

    def _log_text(self):
        try:
            with open(self.debug_log, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    # --- what was spoken ----------------------------------------------------------------

    def utterances(self):
        """Every utterance so far, in order."""
        return [m.group(1) for m in SPEECH_LINE.finditer(self._log_text())]

    def mark(self):
        """Forgets what was spoken so far: new() then returns only what comes after."""
        self._read = len(self.utterances())

    def new(self):
        return self.utterances()[self._read:]

    def spoken_to_server(self):
        with open(self.spoken_file, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n") for line in f]
