/*
 * Works out where a top-level window goes and how its client area fits the window manager's frame,
 * as pure functions over a small State. The caller keeps the State, passes it in with each event
 * (fitting, centring, frame known, showing ended) and stores what comes back; frameKnown also says
 * which actions to take. An announced frame survives later fitting and centring until frameKnown
 * settles it or a showing ends.
 */
#include "forms/frameplacement.h"

#include <algorithm>

namespace frameplacement {

QRect clientGeometry(const QRect &outer, const QMargins &frame)
{
    return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()),
                 QSize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom()));
}

QPoint centredTopLeft(const QSize &screen, const QSize &client, const QMargins &frame)
{
    const int outerWidth = client.width() + frame.left() + frame.right();
    const int outerHeight = client.height() + frame.top() + frame.bottom();
    // An outer size larger than the screen gives a negative half, which becomes 0. A screen 1000
    // wide and a client 800 wide with 4-pixel side borders give (1000 - 808) / 2 = 96.
    return QPoint(std::max(0, (screen.width() - outerWidth) / 2), std::max(0, (screen.height() - outerHeight) / 2));
}

State fitted(const State &state, FrameSource source, const QMargins &frame)
{
    switch (source) {
    case FrameSource::Announced:
        return State {Phase::Announced, frame};
    case FrameSource::Own:
        // An announced frame waits for the window's framing, whatever fitted it since.
        return state.phase == Phase::Announced ? state : State {Phase::Placed, {}};
    case FrameSource::None:
        break;
    }
    return state.phase == Phase::Announced ? state : State {Phase::Unplaced, {}};
}

bool waitsForFrame(const State &state, bool storesOuterSize)
{
    switch (state.phase) {
    case Phase::Unplaced:
        return storesOuterSize;
    case Phase::Announced:
    case Phase::Borrowed:
        return true;
    case Phase::Placed:
    case Phase::ShownBefore:
        break;
    }
    return false;
}

FrameKnown frameKnown(const State &state, const QMargins &frame, bool storesOuterSize)
{
    FrameKnown known;
    known.next = state;
    switch (state.phase) {
    case Phase::Unplaced:
        if (storesOuterSize) {
            known.next = State {Phase::Placed, {}};
            known.fit = true;
        }
        break;
    case Phase::Announced:
        known.next = State {Phase::Placed, {}};
        known.takeServerPlace = true;
        break;
    case Phase::Borrowed:
        known.next = State {Phase::Placed, {}};
        known.fit = storesOuterSize;
        // Equal margins would give the same place again, so only a frame that differs from the
        // borrowed one calls for a second centring.
        known.centreAgain = state.assumed != frame;
        break;
    case Phase::Placed:
    case Phase::ShownBefore:
        break;
    }
    return known;
}

bool centresAtShowing(const State &state, bool screenCentre)
{
    return screenCentre && state.phase != Phase::ShownBefore;
}

State centred(const State &state, bool ownFrameKnown, const QMargins &borrowed)
{
    if (!ownFrameKnown)
        return State {Phase::Borrowed, borrowed};
    // Centring with its own frame settles a borrowed one; Announced must stay, because frameKnown
    // still has to ask for the server's place.
    return state.phase == Phase::Borrowed ? State {Phase::Placed, {}} : state;
}

State shown(const State &)
{
    return State {Phase::ShownBefore, {}};
}

} // namespace frameplacement
