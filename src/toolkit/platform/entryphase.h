#pragma once

// How far the program's one task-bar entry on X11 has come (desktopentry_x11.cpp). Each phase
// follows the one before; the entry can be removed in any phase, and stays removed.
enum class EntryPhase {
    // The window manager's support for keeping windows off its task bar is not yet looked at.
    Undecided,
    // It is there; the entry's window, the owner, is shown after the first picture.
    WaitingForPaint,
    // The owner is shown, and takes no input until the window manager has taken it in.
    OwnerShown,
    // The owner takes input: choosing the entry activates it.
    OwnerManaged,
    // Every window keeps its ordinary entry: the support is missing, or the program ends.
    Removed,
};

enum class EntryStep {
    // The window manager's support was looked at: there, or missing.
    Supported,
    Unsupported,
    // The program's first picture is on the screen and the owner shown.
    Painted,
    // The window manager has taken the owner in.
    OwnerTakenIn,
    Remove,
};

// The phase after `step`. A step that does not follow from the phase leaves it as it was.
constexpr EntryPhase entryPhaseAfter(EntryPhase phase, EntryStep step)
{
    if (phase == EntryPhase::Removed)
        return phase;
    switch (step) {
    case EntryStep::Supported:
        return phase == EntryPhase::Undecided ? EntryPhase::WaitingForPaint : phase;
    case EntryStep::Unsupported:
        return phase == EntryPhase::Undecided ? EntryPhase::Removed : phase;
    case EntryStep::Painted:
        return phase == EntryPhase::WaitingForPaint ? EntryPhase::OwnerShown : phase;
    case EntryStep::OwnerTakenIn:
        return phase == EntryPhase::OwnerShown ? EntryPhase::OwnerManaged : phase;
    case EntryStep::Remove:
        return EntryPhase::Removed;
    }
    return phase;
}

// Whether the window manager's doings are followed: once its support is known, until removal.
constexpr bool entryFollowsWindowManager(EntryPhase phase)
{
    return phase != EntryPhase::Undecided && phase != EntryPhase::Removed;
}

// Whether the owner is on the screen, so that the windows' states can be followed.
constexpr bool entryOwnerShown(EntryPhase phase)
{
    return phase == EntryPhase::OwnerShown || phase == EntryPhase::OwnerManaged;
}
