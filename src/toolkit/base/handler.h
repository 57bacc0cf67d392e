#pragma once

#include <functional>

class QObject;

// An event handler of the program, bound to a component by its window's description: called
// with the component whose event it is.
using Handler = std::function<void(QObject *sender)>;
