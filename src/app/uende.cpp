/*
 * Defines the shared pointer to the closing question, null at first.
 */
#include "uende.h"

TForm2 *Form2 = nullptr;
