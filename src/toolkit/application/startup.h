#pragma once

// The start-up up to the program's windows, in the order it runs. The steps before the display
// opens are beforeDisplay. The application object opens the display as it is made, and its
// constructor runs the steps after that; it is defined beside beforeDisplay (startup.cpp), so
// that the whole sequence reads in one place. Its destructor ends what these steps began.
namespace startup {

// The steps before the application object opens the display: what the start-up needs of the
// system, the termination signals, the display chosen, the environment settled as Qt is to see
// it, and the font configuration read on a thread meanwhile. Ends the program with exit code 1
// where there is no display or the system cannot give the start-up what it needs.
//
// They run once for each application object: the object runs them itself as it is made where
// its maker has not (a test makes the object alone).
void beforeDisplay(const char *programName);

} // namespace startup
