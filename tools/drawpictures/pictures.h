#pragma once

#include "indexedimage.h"

#include <QImage>

#include <vector>

// The tool-bar strip across the top of the main window: 645 x 29 in the standard colours.
IndexedImage drawToolBar();

// The application icon: 32 x 32 in the standard colours, with its transparent pixels.
struct IconPicture
{
    IndexedImage image;
    std::vector<bool> transparent;
};
IconPicture drawMainIcon();
QImage iconAsArgb(const IconPicture &icon);

// The about box's hidden picture: 64 x 64, 256 colours.
struct PalettedPicture
{
    IndexedImage image;
    std::vector<QRgb> palette;
};
PalettedPicture drawHiddenPicture();

// The OK button's glyph strip: the normal tick and its greyed twin, 18 x 18 each.
QImage drawOkGlyph();

// The two sizing cursors, 32 x 32 in black, white and transparent.
QImage drawHSplitCursor();
QImage drawVSplitCursor();
