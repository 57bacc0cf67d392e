#pragma once

#include "indexedimage.h"

#include <QRgb>
#include <QString>

#include <vector>

// Writers for the two classic bitmap formats the program carries. They are written by hand
// rather than through QImageWriter so that the bit depth, the palette and its order, and the
// icon's transparency mask are exactly what we ask for.

// A device-independent bitmap with a 40-byte info header, rows stored bottom-up, each padded
// to four bytes. bitsPerPixel is 4 or 8; the palette holds 1 << bitsPerPixel entries.
void writeBmp(const QString &path, const IndexedImage &image, int bitsPerPixel, const std::vector<QRgb> &palette);

// An icon file holding one 4-bit image with the standard palette. transparent has one entry
// a pixel (true where the AND mask lets the background show); those pixels are stored as
// index 0 in the colour bits, as the format expects.
void writeIco(const QString &path, const IndexedImage &image, const std::vector<bool> &transparent);
