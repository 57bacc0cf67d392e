/*
 * Tells whether text is offered and fetches it, choosing between two routes at each call: Qt's
 * clipboard, or, on X11 when another program owns the selection, a SelectionReader. The reader's
 * constructor connects, interns the atoms, makes a window and looks up the owner; convert() then
 * asks for one form and waits for the notice, and readProperty() takes the answer whole or hands
 * over to readIncrementally(). Failure travels up as an empty optional, while a connection lost
 * for want of memory throws std::bad_alloc. Bytes become text at the end, in decoded().
 */
#include "platform/clipboardtext.h"

#include <QGuiApplication>
#include <QMimeData>

#if defined(TABLI_HAVE_XCB)
#include <QByteArray>
#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <poll.h>
#endif

namespace clipboardtext {

namespace {

// Qt answers requests for the program's own selection from the event loop, which stands still
// while a SelectionReader waits. Asking itself over a second connection would only run into the
// deadline, so the callers go to Qt instead.
bool ownedHere(QClipboard::Mode mode)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

bool offeredByQt(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return data && data->hasText();
}

QString readFromQt(QClipboard::Mode mode, qsizetype limit)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText())
        return QString();
    QString text = data->text();
    if (text.size() > limit)
        text.truncate(limit);
    return text;
}

#if defined(TABLI_HAVE_XCB)

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// In the order of Atom.
const char *const g_atomNames[] = {
    "CLIPBOARD", "TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "INCR", "_TABLI_PASTE",
};

enum class Atom { Clipboard, Targets, Utf8String, TextPlainUtf8, Incr, Property };
constexpr std::size_t AtomCount = std::size(g_atomNames);

template<class T>
struct Reply : std::unique_ptr<T, decltype(&std::free)>
{
    explicit Reply(T *reply) : std::unique_ptr<T, decltype(&std::free)>(reply, &std::free) { }
};

// The type is the one found on the property, not the target asked for; decoded() picks the
// encoding by it.
struct Value
{
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
};

// One question to the owner of a selection, on a connection of its own with a window of its own
// that receives the answer, so that nothing of an earlier question that was given up can reach
// it. All waits of one reader share one deadline.
class SelectionReader
{
public:
    explicit SelectionReader(QClipboard::Mode mode) : m_deadline(answerWait)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even when it fails, and that too must be disconnected, so
        // it is owned before the error check.
        m_owned.reset(m_connection);
        if (xcb_connection_has_error(m_connection)) {
            failIfOutOfMemory();
            return;
        }
        xcb_intern_atom_cookie_t cookies[AtomCount];
        for (std::size_t i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(g_atomNames[i])), g_atomNames[i]);
        bool known = true;
        for (std::size_t i = 0; i < AtomCount; ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
            m_atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            known = known && reply;
        }
        // The connection names its preferred screen by number; for screen 1 the loop steps once.
        // No screens left means the number is out of range.
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        failIfOutOfMemory();
        if (!known || !screens.rem)
            return;
        // The window is never mapped. Its property events must be selected before any conversion,
        // because readIncrementally() learns of each part through them.
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        m_selection = mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : atom(Atom::Clipboard);
        const Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
        // Every early return above leaves this false, so convert() refuses before it uses the
        // window or atoms.
        m_hasOwner = owner && owner->owner != XCB_NONE;
        failIfOutOfMemory();
    }

    SelectionReader(const SelectionReader &) = delete;
    SelectionReader &operator=(const SelectionReader &) = delete;

    bool hasOwner() const { return m_hasOwner; }
    bool expired() const { return m_deadline.hasExpired(); }
    xcb_atom_t atom(Atom which) const { return m_atoms[std::size_t(which)]; }

    // The selection converted to `target`, at most maxBytes of it; nothing when the owner
    // refuses, does not answer in time or goes away in the middle.
    std::optional<Value> convert(xcb_atom_t target, qsizetype maxBytes)
    {
        if (!m_hasOwner || expired())
            return std::nullopt;
        const xcb_window_t window = m_window;
        xcb_convert_selection(m_connection, window, m_selection, target, atom(Atom::Property), XCB_CURRENT_TIME);
        // Requests sit in XCB's buffer until flushed; without this the owner would hear nothing
        // while waitFor() polls.
        xcb_flush(m_connection);
        xcb_atom_t property = XCB_NONE;
        const bool answered = waitFor([&](const xcb_generic_event_t *event) {
            // The top bit marks an event sent by another client, as a selection notice is, so it
            // is masked off before comparing.
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            if (notify->requestor != window || notify->selection != m_selection)
                return false;
            property = notify->property;
            return true;
        });
        if (!answered || property == XCB_NONE)
            return std::nullopt;
        return readProperty(property, maxBytes);
    }

private:
    // Memory running out in the X library breaks the connection; it is an error like any other
    // allocation that fails, not an owner that did not answer.
    void failIfOutOfMemory() const
    {
        if (xcb_connection_has_error(m_connection) == XCB_CONN_CLOSED_MEM_INSUFFICIENT)
            throw std::bad_alloc();
    }

    template<class Predicate>
    bool waitFor(Predicate &&wanted)
    {
        for (;;) {
            // The queue is emptied before polling: an event read in along with an earlier reply no
            // longer makes the socket readable.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool found = wanted(event);
                std::free(event);
                if (found)
                    return true;
            }
            if (xcb_connection_has_error(m_connection)) {
                failIfOutOfMemory();
                return false;
            }
            // Computed afresh on each round, so unrelated events or an interrupted poll do not
            // extend the wait: after 200 of 750 ms, 550 remain.
            const qint64 left = m_deadline.remainingTime();
            if (left == 0)
                return false;
            pollfd descriptor = {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (::poll(&descriptor, 1, int(left)) < 0 && errno != EINTR)
                return false;
        }
    }

    Reply<xcb_get_property_reply_t> getProperty(xcb_atom_t property, bool remove, qsizetype maxBytes)
    {
        // The protocol counts in four-byte words, rounded up: 5 bytes ask for 2 words and may
        // bring 8, so callers cut the result back. Zero words bring just type and size.
        const auto words = uint32_t((maxBytes + 3) / 4);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, remove, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
        if (!reply)
            failIfOutOfMemory();
        return reply;
    }

    std::optional<Value> readProperty(xcb_atom_t property, qsizetype maxBytes)
    {
        // First its kind and size only.
        const Reply<xcb_get_property_reply_t> head = getProperty(property, false, 0);
        if (!head)
            return std::nullopt;
        if (head->type == atom(Atom::Incr))
            return readIncrementally(property, maxBytes);
        Value value;
        value.type = head->type;
        const qsizetype size = std::min<qsizetype>(head->bytes_after, maxBytes);
        value.bytes.reserve(size);
        const Reply<xcb_get_property_reply_t> whole = getProperty(property, false, size);
        // Deleting the property tells the owner that the transfer is over, so it is done even if
        // the read failed. The flush is needed as no reply is awaited after it.
        xcb_delete_property(m_connection, m_window, property);
        xcb_flush(m_connection);
        if (!whole)
            return std::nullopt;
        const int length = xcb_get_property_value_length(whole.get());
        value.bytes.append(static_cast<const char *>(xcb_get_property_value(whole.get())),
                           std::min<qsizetype>(length, size));
        return value;
    }

    // The owner hands a long text over in parts: each part is taken by deleting it, and an empty
    // part ends the text. Once maxBytes have come, the rest is not asked for.
    std::optional<Value> readIncrementally(xcb_atom_t property, qsizetype maxBytes)
    {
        Value value;
        const xcb_window_t window = m_window;
        // Deleting the announcement starts the transfer. An owner sets it before sending its
        // notice, so the event for it was already dropped by the wait in convert() and is not
        // mistaken for the first part.
        xcb_delete_property(m_connection, window, property);
        xcb_flush(m_connection);
        for (;;) {
            const bool arrived = waitFor([&](const xcb_generic_event_t *event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                // Our own deletions raise events on this property too; only a new value means a
                // part.
                return notify->window == window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!arrived)
                return std::nullopt;
            // Never zero, since callers pass a positive maxBytes and the loop ends once that many
            // are held; a read of zero words would look like the empty part that ends the text.
            const qsizetype room = maxBytes - value.bytes.size();
            const Reply<xcb_get_property_reply_t> part = getProperty(property, true, room);
            if (!part)
                return std::nullopt;
            const int length = xcb_get_property_value_length(part.get());
            if (length == 0)
                return value;
            value.type = part->type;
            const qsizetype taken = std::min<qsizetype>(length, room);
            // Doubling keeps copying low over many parts, capped at maxBytes: for 404, growing to
            // 150 bytes reserves 300, growing to 250 reserves 404.
            if (value.bytes.capacity() < value.bytes.size() + taken)
                value.bytes.reserve(std::min(maxBytes, 2 * (value.bytes.size() + taken)));
            value.bytes.append(static_cast<const char *>(xcb_get_property_value(part.get())), taken);
            if (value.bytes.size() >= maxBytes)
                return value;
        }
    }

    QDeadlineTimer m_deadline;
    xcb_connection_t *m_connection = nullptr;
    // The window goes with the connection; an owner still sending to it stops there.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_owned {nullptr, &xcb_disconnect};
    xcb_atom_t m_atoms[AtomCount] = {};
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_selection = XCB_NONE;
    bool m_hasOwner = false;
};

QString decoded(const Value &value, qsizetype limit)
{
    QString text = value.type == XCB_ATOM_STRING ? QString::fromLatin1(value.bytes) : QString::fromUtf8(value.bytes);
    if (text.size() > limit)
        text.truncate(limit);
    return text;
}

#endif

} // namespace

bool offered(QClipboard::Mode mode)
{
#if defined(TABLI_HAVE_XCB)
    if (onX11() && !ownedHere(mode)) {
        SelectionReader reader(mode);
        // A list of some 250,000 forms; a longer one is read that far.
        const std::optional<Value> targets = reader.convert(reader.atom(Atom::Targets), 1 << 20);
        if (!targets)
            return false;
        const xcb_atom_t texts[] = {reader.atom(Atom::Utf8String), reader.atom(Atom::TextPlainUtf8), XCB_ATOM_STRING};
        // XCB delivers 32-bit items in host byte order, so the bytes read as atoms; the division
        // drops an incomplete one.
        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(targets->bytes.constData());
        const qsizetype count = targets->bytes.size() / qsizetype(sizeof(xcb_atom_t));
        return std::any_of(atoms, atoms + count, [&](xcb_atom_t offered) {
            return std::find(std::begin(texts), std::end(texts), offered) != std::end(texts);
        });
    }
#endif
    return offeredByQt(mode);
}

QString read(QClipboard::Mode mode, qsizetype limit)
{
    if (limit <= 0)
        return QString();
#if defined(TABLI_HAVE_XCB)
    if (onX11() && !ownedHere(mode)) {
        SelectionReader reader(mode);
        // A character of the text box takes at most four bytes in UTF-8 and one in Latin-1.
        const qsizetype utf8Bytes = 4 * limit + 4;
        // For limit 100, 404 bytes are asked for. The first 100 UTF-16 units take at most 300
        // bytes, so a character split at byte 404 lies beyond the limit and decoded() cuts it
        // away.
        const std::pair<xcb_atom_t, qsizetype> forms[] = {
            {reader.atom(Atom::Utf8String), utf8Bytes},
            {reader.atom(Atom::TextPlainUtf8), utf8Bytes},
            {XCB_ATOM_STRING, limit},
        };
        // UTF-8 comes first because Latin-1 cannot hold every character. The first form the owner
        // delivers wins, even when it is empty.
        for (const auto &[target, maxBytes] : forms) {
            if (const std::optional<Value> value = reader.convert(target, maxBytes))
                return decoded(*value, limit);
            // A refusal leaves time for the next form; a timeout does not, as all forms share the
            // reader's deadline.
            if (reader.expired())
                break;
        }
        return QString();
    }
#endif
    return readFromQt(mode, limit);
}

} // namespace clipboardtext
