#pragma once

#include "base/error.h"

// Refusal of a grid operation given a column or row that the grid does not have. The grid is
// left exactly as it was before the call.
class GridIndexError : public TabliError
{
public:
    GridIndexError() : TabliError("GridIndexError", QStringLiteral("Gitterindex außerhalb des zulässigen Bereichs")) { }
};

// Refusal of settings that no grid can have, naming the first setting found wrong and its
// value. The grid keeps the settings, sizes and texts it had.
class GridSettingsError : public TabliError
{
public:
    GridSettingsError(const char *setting, int value)
        : TabliError("GridSettingsError",
                     QStringLiteral("Ungültige Gittereinstellung %1: %2").arg(QLatin1String(setting)).arg(value))
    { }
};
