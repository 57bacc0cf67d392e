#pragma once

#include <stdexcept>

// Refusal of a grid operation given a column or row that the grid does not have. The grid is
// left exactly as it was before the call.
class GridIndexError : public std::runtime_error
{
public:
    GridIndexError() : std::runtime_error("Gitterindex außerhalb des zulässigen Bereichs") { }
};
