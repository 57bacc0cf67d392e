#pragma once

namespace fonts {

// The machine's font configuration (its configuration files and the caches of its font
// folders) takes a few milliseconds to read, and the first font the program asks for waits for
// it. Reading it on a thread of its own while the application object connects to the display,
// which takes longer and needs no fonts, takes that wait out of the start.
//
// Start the reading once the environment is as the application object will see it, before the
// object is made; finish it before the environment changes again and before the first font
// is asked for. The reading only reads the environment, and while it runs nothing of the
// program writes it: where opening the display changes the environment, where the address
// space is limited (a thread's own stack and memory pool take a share of it that the reading
// may then lack), and without the font configuration library, both do nothing and the first
// font reads the configuration.
void startReadingConfiguration();
void finishReadingConfiguration();

} // namespace fonts
