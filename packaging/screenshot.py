"""Takes the software centre's screenshot: the real program on a desktop with icewm, a few
cells typed in, the main window cropped with its frame.

Usage: python3 packaging/screenshot.py PROGRAM OUTPUT.png
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import desktop  # noqa: E402

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
# Column by column, top to bottom: a morning's shopping, with a total nobody works out.
CELLS = [["Znüni", "Gipfeli", "Kafi", "Chäs", "Total"], ["Fr.", "1.80", "4.20", "7.50", "?"]]


def main():
    program_path, output = sys.argv[1:3]
    with desktop.Desktop(1024, 768, 24, name="screenshot") as screen:
        program = screen.run([program_path])
        window = program.wait_titled(CAPTION)
        desktop.wait_until(lambda: window.viewable(), message="the main window on the screen")
        for column, texts in enumerate(CELLS):
            for row, text in enumerate(texts):
                window.type(text)
                window.key("Return")
                window.key("Down")
            window.key(*(["Up"] * len(texts)), "Right")
        window.key("Up", "Left")
        picture = window.settled_frame_picture()
        with open(output, "wb") as f:
            f.write(picture.to_png())


if __name__ == "__main__":
    main()
