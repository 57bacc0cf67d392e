#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// How far a top-level window's place and size have been made to fit the frame that the window
// manager puts around it, and what follows from the stored outer rectangle and the frame as it
// becomes known. Pure: the window does what these say.
namespace frameplacement {

enum class Phase {
    // No frame taken into account yet: a window that stores its outer size has not been fitted
    // to a known frame, a dialog has not been shown.
    Unplaced,
    // Fitted and placed by the frame the window manager announced before the window was
    // mapped. Once it is framed, Qt is told the place the X server gives it, since some window
    // managers correct the frame's place while mapping without the window hearing of it.
    Announced,
    // Centred with another window's frame, its own not being known yet: centred again if its
    // own turns out otherwise.
    Borrowed,
    // Fitted, or centred, with its own frame.
    Placed,
    // A modal showing of it has ended: the next showing puts it where it was last.
    ShownBefore,
};

struct State
{
    Phase phase = Phase::Unplaced;
    // The frame the window was fitted or centred with while Announced or Borrowed.
    QMargins assumed;

    friend bool operator==(const State &a, const State &b) { return a.phase == b.phase && a.assumed == b.assumed; }
};

// The client area of a window whose outer rectangle is `outer` in the frame `frame`.
QRect clientGeometry(const QRect &outer, const QMargins &frame);

// The outer top-left corner of a window with the client size `client` in the frame `frame`,
// centred on a screen of `screen`; never left of or above the screen.
QPoint centredTopLeft(const QSize &screen, const QSize &client, const QMargins &frame);

// Where the frame a window that stores its outer size was fitted with came from.
enum class FrameSource { None, Announced, Own };

// After the client area of a window that stores its outer size was made to fit the frame
// `frame` from `source` (none known: the outer size as the client size).
State fitted(const State &state, FrameSource source, const QMargins &frame);

// Whether the window, while it shows, still waits for its own frame to be known.
bool waitsForFrame(const State &state, bool storesOuterSize);

// What the window does once its own frame `frame` is known while it shows.
struct FrameKnown
{
    State next;
    // The client area is fitted to the stored outer size in that frame.
    bool fit = false;
    // Qt is told the place the X server gives the window.
    bool takeServerPlace = false;
    // The window is centred again with that frame.
    bool centreAgain = false;
};
FrameKnown frameKnown(const State &state, const QMargins &frame, bool storesOuterSize);

// Whether a showing of a window centred on the screen (`screenCentre`) centres it; otherwise it
// goes to its stored place.
bool centresAtShowing(const State &state, bool screenCentre);

// After a showing centred the window: with its own frame where that was known, else with the
// borrowed frame `borrowed`.
State centred(const State &state, bool ownFrameKnown, const QMargins &borrowed);

// After a modal showing of the window ended.
State shown(const State &state);

} // namespace frameplacement
