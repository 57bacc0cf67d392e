#pragma once

#include "base/error.h"

// Refusal of a grid operation given a column or row that the grid does not have. The grid is
// left exactly as it was before the call.
class GridIndexError : public TabliError
{
public:
    GridIndexError() : TabliError("GridIndexError", QStringLiteral("Gitterindex außerhalb des zulässigen Bereichs")) { }
};
