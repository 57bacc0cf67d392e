#pragma once

#include <QImage>

class QByteArray;
class QString;

// Reads the first image of an icon file (.ico) with a palette of 2, 16 or 256 colours and its
// transparency mask, as a premultiplied picture with an alpha channel; a null image for
// anything else. The program's icons are all of that kind. Reading them here keeps Qt from
// loading and setting up its image plug-ins at start-up for one small picture.
QImage readPaletteIcon(const QByteArray &file);

// A picture file of the program: an icon by readPaletteIcon() where it can be, anything else by
// Qt's own reader for the format that the file's name ends in (BMP, PNG), without first letting
// every image plug-in look at the file, which loads them all. A file neither reads is left to
// Qt's readers as a whole. A null image when nothing can read it.
QImage loadPictureFile(const QString &path);
