#pragma once

#include "forms/formhost.h"

namespace layout {

// Reads and checks a window's stored description, throwing LayoutError for its first fault,
// and returns what builds a window from it with the toolkit's standard kinds.
FormBuild readFormDescription(const QString &fileName, const QByteArray &text);

} // namespace layout
