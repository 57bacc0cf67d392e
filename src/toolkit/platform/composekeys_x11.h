#pragma once

class QObject;

// Dead keys and Compose sequences on X11 come from Qt's compose input context, a plug-in that
// Qt loads while the application object is made, for a window that shows no text field yet.
// Where the user asked for no input method of their own (QT_IM_MODULE unset), the program
// loads it itself once its first window has painted, or at the first key before that, and
// hands it the keys as Qt would.
namespace composekeys {

// Before the application object is made: on X11, keeps Qt from loading the input context
// itself.
void holdBack();

// Right after the application object is made, when holdBack() said so: leaves the environment
// as it was and takes over the input context, which lives as long as `owner`.
void takeOver(QObject *owner);

} // namespace composekeys
