#include "platform/desktopentry_x11.h"

#include "platform/afterfirstpaint.h"
#include "platform/entryphase.h"
#include "platform/rootwindow_x11.h"

#include <QGuiApplication>

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The program has one task-bar entry, which belongs to the application, not to a window, and
// reads the application title while the main window carries its own caption. X11 task
// bars list windows, and they differ in what they show: some show a window's icon name, others
// always its title. So the entry is a window of its own, the owner: a normal top-level window
// titled with the application title, carrying the application icon, 1 x 1 pixel with an empty
// shape, so that it is never seen and lets every click through (placing it off the screen does
// not work: window managers pull it back). It is shown right after the program's first window
// has painted, so that it never delays that window, and stays up to the teardown. Every
// other top-level window of the program is marked skip-taskbar each time it is about to be
// mapped (the window manager drops the mark when a window is withdrawn), so task bars list
// only the owner. The dialogs are also made transient for the main window: window managers then
// keep them above it and minimise and restore them with it (icewm will not iconify a dialog
// that offers no minimise box on its own).
//
// Minimising and restoring act on the program as a whole and are followed through the ICCCM
// window state (WM_STATE) that the window manager keeps on each window, which is what it has
// really done, unlike the passing states Qt reports during an iconify:
// - When any of the program's windows becomes iconic by the user's doing (the main window's
//   minimise box or system menu, or Minimise on the entry, which iconifies the owner), the
//   others that are still normal are asked to iconify too (WM_CHANGE_STATE).
// - When any of them comes back to normal (a click on the entry or its Restore, which
//   deiconifies the owner), the others are mapped again directly, which keeps their maximised
//   or normal geometry as the window manager saved it, and the open modal dialog, or else the
//   main window, is activated. Qt gives the focus back to the widget that had it there.
// Windows the program has just asked to change do not count as the user's doing until the
// window manager has carried the change out. Where the window manager animates iconifying
// (openbox, by its own setting), the main window is animated too: X11 leaves a program no
// choice there short of withdrawing the window instead, which would lose the normal size and
// place the window manager keeps for a maximised window.
//
// The owner hands its activation on at once (to the modal dialog, or else the main window), so
// that choosing the entry brings the program to the front with the focus where it was; chosen
// while one of the program's windows was the active one, the entry minimises the program
// instead, as task bars do for an ordinary program's own button. A close
// request for the owner (Close on the entry) is a close request for the main window. It is
// caught before Qt sees it, since Qt drops close requests for windows that a modal dialog
// blocks, and the program must end at once even with a dialog open.
//
// All of this needs the window manager to support _NET_WM_STATE_SKIP_TASKBAR and the X server
// the shape extension; without them every window keeps its ordinary entry. Without the shape
// extension createX11DesktopEntry() gives nothing; the window manager's support is asked for
// while the program starts and looked at when its first window is about to show, where an
// entry without it steps aside.

namespace {

// ICCCM window states.
constexpr uint32_t NormalState = 1;
constexpr uint32_t IconicState = 3;
constexpr uint32_t NoState = 0xffffffff;

// The Motif hints limit what the window manager offers for the entry to Restore, Minimise
// and Close, and keep the owner undecorated.
constexpr uint32_t MotifHintFunctions = 1u << 0;
constexpr uint32_t MotifHintDecorations = 1u << 1;
constexpr uint32_t MotifFunctionMinimize = 1u << 3;
constexpr uint32_t MotifFunctionClose = 1u << 5;

constexpr uint32_t NetWmStateAdd = 1;
constexpr uint32_t SourceApplication = 1;

struct Atoms
{
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState = XCB_ATOM_NONE;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t wmTakeFocus = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateSkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t motifWmHints = XCB_ATOM_NONE;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
};

Atoms knownAtoms()
{
    using rootwindow::Atom;
    using rootwindow::atom;
    Atoms atoms;
    atoms.wmState = atom(Atom::WmState);
    atoms.wmChangeState = atom(Atom::WmChangeState);
    atoms.wmProtocols = atom(Atom::WmProtocols);
    atoms.wmDeleteWindow = atom(Atom::WmDeleteWindow);
    atoms.wmTakeFocus = atom(Atom::WmTakeFocus);
    atoms.netWmState = atom(Atom::NetWmState);
    atoms.netWmStateSkipTaskbar = atom(Atom::NetWmStateSkipTaskbar);
    atoms.motifWmHints = atom(Atom::MotifWmHints);
    atoms.netActiveWindow = atom(Atom::NetActiveWindow);
    return atoms;
}

// The atoms of an ATOM-typed list property from its reply, which is freed; empty when it is
// not set.
QList<xcb_atom_t> atomList(xcb_get_property_reply_t *reply)
{
    QList<xcb_atom_t> atoms;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        atoms = QList<xcb_atom_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

QList<xcb_atom_t> atomList(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    return atomList(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 4096), nullptr));
}

bool windowManagerKeepsOffTaskBar(const Atoms &atoms)
{
    const QList<xcb_atom_t> supported = rootwindow::windowManager().supported;
    return supported.contains(atoms.netWmState) && supported.contains(atoms.netWmStateSkipTaskbar);
}

// Whether the shape extension is there at all, and whether it can shape input too (1.1).
struct ShapeSupport
{
    bool bounding = false;
    bool input = false;
};

// The question is sent at once and the answer read later, so that it travels with others.
class ShapeQuestion
{
public:
    explicit ShapeQuestion(xcb_connection_t *connection) : m_connection(connection)
    {
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_shape_id);
        if (extension && extension->present) {
            m_version = xcb_shape_query_version(connection);
            m_asked = true;
        }
    }
    ~ShapeQuestion()
    {
        if (m_asked)
            xcb_discard_reply(m_connection, m_version.sequence);
    }
    ShapeQuestion(const ShapeQuestion &) = delete;
    ShapeQuestion &operator=(const ShapeQuestion &) = delete;

    ShapeSupport answer()
    {
        ShapeSupport support;
        if (!m_asked)
            return support;
        support.bounding = true;
        m_asked = false;
        xcb_shape_query_version_reply_t *version = xcb_shape_query_version_reply(m_connection, m_version, nullptr);
        if (version)
            support.input = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 1);
        std::free(version);
        return support;
    }

private:
    xcb_connection_t *m_connection;
    xcb_shape_query_version_cookie_t m_version {};
    bool m_asked = false;
};

bool takesPartInEntry(const QWidget *window)
{
    // Menus, tool tips and the like are never managed by the window manager.
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
        return false;
    default:
        return !(window->windowFlags() & Qt::X11BypassWindowManagerHint);
    }
}

class X11DesktopEntry final : public QObject, public DesktopEntry, public QAbstractNativeEventFilter
{
public:
    X11DesktopEntry(xcb_connection_t *connection, const Atoms &atoms)
        : m_connection(connection), m_atoms(atoms), m_shapeQuestion(connection),
          m_title(QCoreApplication::applicationName()), m_icon(QGuiApplication::windowIcon()), m_root(rootwindow::root())
    {
        QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        // The X server and the window manager take the window the user waits for first; the
        // entry follows it at once, and so does the following of the windows' states, which
        // has nothing to follow before.
        runAfterFirstPaint(this, [this] {
            showOwner();
            if (m_followUpWanted)
                followWindowStatesSoon();
        });
    }

    ~X11DesktopEntry() override { remove(); }

    void setTitle(const QString &title) override
    {
        m_title = title;
        if (m_owner)
            m_owner->setTitle(title);
    }

    void setIcon(const QIcon &icon) override
    {
        m_icon = icon;
        if (m_owner)
            m_owner->setIcon(icon);
    }

    void attachMainWindow(QWidget *mainWindow) override { m_mainWindow = mainWindow; }

    void windowAboutToShow(QWidget *window) override { keepOffTaskBar(window); }

    void remove() override
    {
        if (m_phase == EntryPhase::Removed)
            return;
        m_phase = entryPhaseAfter(m_phase, EntryStep::Remove);
        if (m_activeAsked) {
            m_activeAsked = false;
            xcb_discard_reply(m_connection, m_activeQuestion.sequence);
        }
        if (QCoreApplication *app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
            app->removeEventFilter(this);
        }
        m_owner.reset();
        xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (!entryFollowsWindowManager(m_phase) || eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (notify->window == m_root) {
                if (notify->atom == m_atoms.netActiveWindow)
                    askActiveWindow();
                return false;
            }
            // Qt only listens to the root window and its own windows, so every WM_STATE change
            // seen here is one of the program's.
            if (notify->atom == m_atoms.wmState) {
                if (notify->window == m_ownerId && m_phase == EntryPhase::OwnerShown)
                    QMetaObject::invokeMethod(
                        this, [this] { letOwnerTakeInput(); }, Qt::QueuedConnection);
                followWindowStatesSoon();
            } else if (notify->atom == m_atoms.netWmState) {
                // Qt reads a window's states back whenever they change. The change that the
                // mark of a window not yet mapped makes tells it nothing, since Qt writes its
                // own states over it before mapping the window, so it is not passed on. It is
                // the one made by the request that added the mark, before anything else
                // could change the states of a window no one else knows yet.
                const auto mark = m_markNotices.constFind(notify->window);
                if (mark != m_markNotices.cend()) {
                    const bool ours = *mark == notify->sequence;
                    m_markNotices.erase(mark);
                    return ours;
                }
            }
            return false;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (client->window == m_ownerId && client->type == m_atoms.wmProtocols && client->format == 32
                && client->data.data32[0] == m_atoms.wmDeleteWindow) {
                QMetaObject::invokeMethod(
                    this, [this] { closeMainWindow(); }, Qt::QueuedConnection);
                return true;
            }
            return false;
        }
        case XCB_FOCUS_IN: {
            const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            if (focus->event == m_ownerId && focus->mode != XCB_NOTIFY_MODE_GRAB
                && focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
                // Whether the program was in front is decided now, by the window that was active
                // before the owner.
                const bool inFront = programInFront();
                QMetaObject::invokeMethod(
                    this,
                    [this, inFront] {
                        if (inFront)
                            minimiseProgram();
                        else
                            handOnActivation();
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A showing's own Show comes before the window is mapped. The spontaneous one that
        // follows a restore is for a window that kept its mark.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                keepOffTaskBar(widget);
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
            // Withdrawn, the window loses its mark; minimised, it keeps it.
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->internalWinId())
                m_marked.remove(static_cast<xcb_window_t>(widget->internalWinId()));
        }
        return false;
    }

private:
    // Whether the window manager can keep windows off its task bar, decided when it first
    // matters: the answer was asked for when the application started. Without that support
    // every window keeps its ordinary entry.
    bool supported()
    {
        if (m_phase == EntryPhase::Undecided) {
            if (windowManagerKeepsOffTaskBar(m_atoms))
                m_phase = entryPhaseAfter(m_phase, EntryStep::Supported);
            else
                remove();
        }
        return m_phase != EntryPhase::Removed;
    }

    void showOwner()
    {
        if (m_owner || !supported())
            return;
        m_phase = entryPhaseAfter(m_phase, EntryStep::Painted);
        m_shape = m_shapeQuestion.answer();
        m_owner = std::make_unique<QWindow>();
        m_owner->setObjectName(QStringLiteral("desktopEntry"));
        // The program's window is active by now, and the entry's window appearing must not
        // take the activation from it: it is mapped as a window that takes no input, which
        // window managers do not activate, and takes input again once it is managed.
        m_owner->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_owner->setTitle(m_title);
        m_owner->setIcon(m_icon);
        m_owner->setGeometry(0, 0, 1, 1);
        m_owner->setMinimumSize(QSize(1, 1));
        m_owner->setMaximumSize(QSize(1, 1));
        m_owner->create();
        m_ownerId = static_cast<xcb_window_t>(m_owner->winId());
        m_ownerProtocols = atomList(m_connection, m_ownerId, m_atoms.wmProtocols);
        QList<xcb_atom_t> protocols = m_ownerProtocols;
        protocols.removeAll(m_atoms.wmTakeFocus);
        setAtoms(m_ownerId, m_atoms.wmProtocols, protocols);

        xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             m_ownerId, 0, 0, 0, nullptr);
        if (m_shape.input)
            xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                                 m_ownerId, 0, 0, 0, nullptr);
        // Flags, functions, decorations, input mode, status: Qt writes these at creation
        // only, so they stay.
        const uint32_t motif[5] = {MotifHintFunctions | MotifHintDecorations,
                                   MotifFunctionMinimize | MotifFunctionClose, 0, 0, 0};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_ownerId, m_atoms.motifWmHints, m_atoms.motifWmHints,
                            32, 5, motif);
        m_owner->show();
    }

    void setAtoms(xcb_window_t window, xcb_atom_t property, const QList<xcb_atom_t> &atoms)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.constData());
    }

    // Once the window manager has taken the owner in, it may be activated like any window:
    // choosing the entry activates it, and it hands the activation on.
    void letOwnerTakeInput()
    {
        if (m_phase != EntryPhase::OwnerShown || wmStates({m_ownerId}).value(0, NoState) == NoState)
            return;
        m_phase = entryPhaseAfter(m_phase, EntryStep::OwnerTakenIn);
        constexpr uint32_t InputHint = 1u << 0;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_ownerId, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
            nullptr);
        uint32_t hints[9] = {};
        if (reply && reply->format == 32)
            std::memcpy(hints, xcb_get_property_value(reply),
                        std::min<size_t>(sizeof hints, size_t(xcb_get_property_value_length(reply))));
        std::free(reply);
        hints[0] |= InputHint;
        hints[1] = 1;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_ownerId, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            hints);
        setAtoms(m_ownerId, m_atoms.wmProtocols, m_ownerProtocols);
        xcb_flush(m_connection);
    }

    void keepOffTaskBar(QWidget *window)
    {
        if (!takesPartInEntry(window) || !supported())
            return;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (id == m_ownerId || m_marked.contains(id))
            return;
        // Before the window maps, so that Qt writes WM_TRANSIENT_FOR for it.
        if (m_mainWindow && window != m_mainWindow && window->windowHandle() && m_mainWindow->windowHandle()
            && !window->windowHandle()->transientParent())
            window->windowHandle()->setTransientParent(m_mainWindow->windowHandle());
        // A window shown for the first time has never been mapped: the mark is added to what
        // the property holds without asking for it. This is the main window's first showing,
        // where every wait for the X server counts; the window manager reads the property when
        // the window maps, and Qt adds its own states to it then.
        if (!m_seen.contains(id)) {
            m_seen.insert(id);
            m_marked.insert(id);
            const xcb_void_cookie_t mark = xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, id,
                                                               m_atoms.netWmState, XCB_ATOM_ATOM, 32, 1,
                                                               &m_atoms.netWmStateSkipTaskbar);
            m_markNotices.insert(id, uint16_t(mark.sequence));
            xcb_flush(m_connection);
            return;
        }
        // Both properties are asked for at once.
        const xcb_get_property_cookie_t statesCookie = xcb_get_property(m_connection, 0, id, m_atoms.netWmState,
                                                                        XCB_ATOM_ATOM, 0, 4096);
        const uint32_t wmState = wmStates({id}).value(0, NoState);
        QList<xcb_atom_t> states = atomList(xcb_get_property_reply(m_connection, statesCookie, nullptr));
        m_marked.insert(id);
        if (states.contains(m_atoms.netWmStateSkipTaskbar))
            return;
        if (wmState == NoState) {
            // Not mapped now, as above.
            states.append(m_atoms.netWmStateSkipTaskbar);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_atoms.netWmState, XCB_ATOM_ATOM, 32,
                                static_cast<uint32_t>(states.size()), states.constData());
        } else {
            // A managed window's states belong to the window manager; it is asked instead.
            rootwindow::sendToRoot(id, m_atoms.netWmState,
                                   {NetWmStateAdd, m_atoms.netWmStateSkipTaskbar, XCB_ATOM_NONE, SourceApplication, 0});
        }
        xcb_flush(m_connection);
    }

    // The owner and every shown, managed top-level window of the program. A minimised window
    // still counts as shown for Qt.
    QList<xcb_window_t> programWindows() const
    {
        QList<xcb_window_t> windows;
        if (m_ownerId != XCB_WINDOW_NONE)
            windows.append(m_ownerId);
        const QWidgetList topLevels = QApplication::topLevelWidgets();
        for (QWidget *widget : topLevels) {
            if (widget->isWindow() && widget->isVisible() && widget->internalWinId() && takesPartInEntry(widget))
                windows.append(static_cast<xcb_window_t>(widget->internalWinId()));
        }
        return windows;
    }

    // The WM_STATE of each window; NoState where the window manager has set none.
    QList<uint32_t> wmStates(const QList<xcb_window_t> &windows) const
    {
        QList<xcb_get_property_cookie_t> cookies;
        for (xcb_window_t window : windows)
            cookies.append(xcb_get_property(m_connection, 0, window, m_atoms.wmState, m_atoms.wmState, 0, 2));
        QList<uint32_t> states;
        for (const xcb_get_property_cookie_t &cookie : std::as_const(cookies)) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
            uint32_t state = NoState;
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
                state = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
            std::free(reply);
            states.append(state);
        }
        return states;
    }

    void followWindowStatesSoon()
    {
        // Several windows change together; one look after Qt has seen them all is enough.
        if (m_followUpPending)
            return;
        if (!entryOwnerShown(m_phase)) {
            m_followUpWanted = true;
            return;
        }
        m_followUpPending = true;
        QMetaObject::invokeMethod(
            this, [this] { followWindowStates(); }, Qt::QueuedConnection);
    }

    void followWindowStates()
    {
        m_followUpPending = false;
        if (m_phase == EntryPhase::Removed)
            return;
        const QList<xcb_window_t> windows = programWindows();
        const QList<uint32_t> states = wmStates(windows);
        bool iconifiedByUser = false;
        bool restoredByUser = false;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            if (states.at(i) == IconicState) {
                m_askedToIconify.remove(windows.at(i));
                iconifiedByUser = iconifiedByUser || !m_askedToRestore.contains(windows.at(i));
            } else if (states.at(i) == NormalState) {
                m_askedToRestore.remove(windows.at(i));
                restoredByUser = restoredByUser || !m_askedToIconify.contains(windows.at(i));
            }
        }
        if (!m_iconic && iconifiedByUser) {
            m_iconic = true;
            m_askedToRestore.clear();
            for (qsizetype i = 0; i < windows.size(); ++i) {
                if (states.at(i) == NormalState && !m_askedToIconify.contains(windows.at(i))) {
                    rootwindow::sendToRoot(windows.at(i), m_atoms.wmChangeState, {IconicState});
                    m_askedToIconify.insert(windows.at(i));
                }
            }
        } else if (m_iconic && restoredByUser) {
            m_iconic = false;
            m_askedToIconify.clear();
            for (qsizetype i = 0; i < windows.size(); ++i) {
                if (states.at(i) == IconicState && !m_askedToRestore.contains(windows.at(i))) {
                    // Mapping an iconic window restores it as it was; Qt's own show calls
                    // would set its state anew, and lost the maximised geometry now and then.
                    xcb_map_window(m_connection, windows.at(i));
                    m_askedToRestore.insert(windows.at(i));
                }
            }
            // Qt holds the activation back until the window is mapped.
            if (QWidget *target = activationTarget())
                target->activateWindow();
        }
        xcb_flush(m_connection);
    }

    QWidget *activationTarget() const
    {
        QWidget *target = QApplication::activeModalWidget();
        if (!target || !target->isVisible())
            target = m_mainWindow;
        return target && target->isVisible() ? target : nullptr;
    }

    // Choosing the entry while one of the program's windows is active minimises the program,
    // as a task bar does for an ordinary program's own button; chosen while another program's
    // window, or none, is active, the entry brings the program to the front. Which window was
    // active is the window manager's word (_NET_ACTIVE_WINDOW), followed as it changes: the
    // focus leaving a window does not tell where it goes, and Qt lets its own idea of the
    // active window go only a while later.
    void askActiveWindow()
    {
        readActiveWindow();
        m_activeQuestion = xcb_get_property(m_connection, 0, m_root, m_atoms.netActiveWindow, XCB_ATOM_WINDOW, 0, 1);
        m_activeAsked = true;
        xcb_flush(m_connection);
    }

    // The answer is there by the time it is needed: it was asked for when the active window
    // changed, before anything chose the entry.
    void readActiveWindow()
    {
        if (!m_activeAsked)
            return;
        m_activeAsked = false;
        const QList<uint32_t> active = rootwindow::values(
            xcb_get_property_reply(m_connection, m_activeQuestion, nullptr), XCB_ATOM_WINDOW);
        const xcb_window_t window = active.value(0, XCB_WINDOW_NONE);
        if (window != m_ownerId || m_ownerId == XCB_WINDOW_NONE)
            m_activeBeforeOwner = window;
    }

    bool programInFront()
    {
        readActiveWindow();
        if (m_phase == EntryPhase::Removed || m_iconic || m_activeBeforeOwner == XCB_WINDOW_NONE)
            return false;
        const QList<xcb_window_t> windows = programWindows();
        return windows.contains(m_activeBeforeOwner);
    }

    // As Minimise on the entry does: the owner is iconified, and the others follow it.
    void minimiseProgram()
    {
        if (m_phase == EntryPhase::Removed || m_iconic || m_ownerId == XCB_WINDOW_NONE)
            return;
        rootwindow::sendToRoot(m_ownerId, m_atoms.wmChangeState, {IconicState});
        xcb_flush(m_connection);
    }

    void handOnActivation()
    {
        if (m_phase == EntryPhase::Removed || m_iconic)
            return;
        QWidget *target = activationTarget();
        // A window on its way to the icon is not called back.
        if (!target || wmStates({static_cast<xcb_window_t>(target->internalWinId())}).value(0) != NormalState)
            return;
        // The window manager raised the owner, which no one sees: the program's windows come
        // to the front, the main window first and the dialog above it.
        if (m_mainWindow && m_mainWindow != target)
            m_mainWindow->raise();
        target->raise();
        target->activateWindow();
    }

    void closeMainWindow()
    {
        // The main window answers a close request by ending the program; an open modal
        // dialog then closes with Cancel first.
        if (m_phase != EntryPhase::Removed && m_mainWindow)
            m_mainWindow->close();
    }

    xcb_connection_t *m_connection;
    Atoms m_atoms;
    ShapeQuestion m_shapeQuestion;
    ShapeSupport m_shape;
    EntryPhase m_phase = EntryPhase::Undecided;
    // The windows' states changed before the owner was shown: they are looked at then.
    bool m_followUpWanted = false;
    // Windows seen about to show, and those of them marked and not withdrawn since.
    QSet<xcb_window_t> m_seen;
    QSet<xcb_window_t> m_marked;
    // The sequence number of the request that marked a window on its first showing, until
    // the notice of that change comes.
    QHash<xcb_window_t, uint16_t> m_markNotices;
    QString m_title;
    QIcon m_icon;
    std::unique_ptr<QWindow> m_owner;
    xcb_window_t m_ownerId = XCB_WINDOW_NONE;
    QPointer<QWidget> m_mainWindow;
    bool m_iconic = false;
    bool m_followUpPending = false;
    QList<xcb_atom_t> m_ownerProtocols;
    QSet<xcb_window_t> m_askedToIconify;
    QSet<xcb_window_t> m_askedToRestore;
    xcb_window_t m_root;
    // The last window other than the owner that the window manager called active.
    xcb_window_t m_activeBeforeOwner = XCB_WINDOW_NONE;
    xcb_get_property_cookie_t m_activeQuestion {};
    bool m_activeAsked = false;
};

} // namespace

std::unique_ptr<DesktopEntry> createX11DesktopEntry()
{
    xcb_connection_t *connection = rootwindow::connection();
    if (!connection || rootwindow::root() == XCB_WINDOW_NONE)
        return nullptr;
    // The shape extension is known from the connection's start; whether the window manager
    // takes part is known when the first window shows.
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return nullptr;
    return std::make_unique<X11DesktopEntry>(connection, knownAtoms());
}

#else

std::unique_ptr<DesktopEntry> createX11DesktopEntry()
{
    return nullptr;
}

#endif
