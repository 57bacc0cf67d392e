#include "platform/composekeys_x11.h"

#include "platform/afterfirstpaint.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QObject>

#if defined(TABLI_HAVE_XKBCOMMON)

#include <QtGui/private/qxkbcommon_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextfactory_p.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <optional>

namespace {

// The variable through which Qt is told which input context to load. Set for the making of
// the application object only.
const char *const InputMethodSetting = "QT_IM_MODULE";

// Qt's compose input context, loaded late, given the keys at the same point as Qt gives them:
// each key press before Qt tries the shortcuts with it and before any widget sees it. A key it
// takes (a dead key, a step of a Compose sequence) goes no further; it sends the composed text
// to the focus object itself.
class ComposeKeys final : public QObject
{
public:
    explicit ComposeKeys(QObject *owner) : QObject(owner)
    {
        QGuiApplication *app = qGuiApp;
        app->installEventFilter(this);
        connect(app, &QGuiApplication::focusObjectChanged, this, [this](QObject *focus) { follow(focus); });
        runAfterFirstPaint(this, [this] { load(); });
    }

    ~ComposeKeys() override
    {
        m_context.reset();
        if (m_xkb)
            xkb_context_unref(m_xkb);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !event->spontaneous()
            || !watched->isWindowType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::ShortcutOverride) {
            // Before Qt tries a key press as a shortcut, it asks the focus window whether it
            // wants the key itself. The context has it here, as it would have had it from Qt
            // before that question: a key it takes is one the window wants, so that Alt+a
            // after a dead circumflex makes "â" rather than opening a menu, and the press that
            // follows goes no further.
            QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                            key->count(), key->device());
            press.setTimestamp(key->timestamp());
            load();
            const bool taken = m_context && m_context->filterEvent(&press);
            m_asked = Asked{key->timestamp(), key->nativeScanCode(), taken};
            if (!taken)
                return false;
            key->accept();
            return true;
        }
        // The press that follows the question has been given to the context already. Qt asks
        // no question while a shortcut of several keys is under way, nor for a key press it did
        // not read from the display: those come here first.
        if (m_asked && m_asked->timestamp == key->timestamp() && m_asked->scanCode == key->nativeScanCode()) {
            const bool taken = m_asked->taken;
            m_asked.reset();
            return taken;
        }
        m_asked.reset();
        load();
        return m_context && m_context->filterEvent(event);
    }

private:
    void load()
    {
        if (m_tried)
            return;
        m_tried = true;
        m_context.reset(QPlatformInputContextFactory::create(QStringLiteral("compose")));
        if (!m_context)
            return;
        // The context reads the Compose table through a keyboard context of its own kind;
        // Qt's X11 keyboard would have handed it its own.
        m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        QXkbCommon::setXkbContext(m_context.get(), m_xkb);
        follow(qGuiApp->focusObject());
    }

    void follow(QObject *focus)
    {
        if (!m_context)
            return;
        m_context->setFocusObject(focus);
        // Qt says whether the focus object takes composed text only to the context it loaded
        // itself; this asks anew, for this one.
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }

    // The last key press the context had at Qt's question, and whether it took it.
    struct Asked
    {
        quint64 timestamp;
        quint32 scanCode;
        bool taken;
    };

    std::unique_ptr<QPlatformInputContext> m_context;
    std::optional<Asked> m_asked;
    xkb_context *m_xkb = nullptr;
    bool m_tried = false;
};

bool g_heldBack = false;

} // namespace

namespace composekeys {

void holdBack()
{
    // Only Qt's own choice is taken over: an input method the user asked for is Qt's to load.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb") || qEnvironmentVariableIsSet(InputMethodSetting))
        return;
    qputenv(InputMethodSetting, "none");
    g_heldBack = true;
}

void takeOver(QObject *owner)
{
    if (!g_heldBack)
        return;
    g_heldBack = false;
    qunsetenv(InputMethodSetting);
    new ComposeKeys(owner);
}

} // namespace composekeys

#else

namespace composekeys {

void holdBack()
{
}

void takeOver(QObject *)
{
}

} // namespace composekeys

#endif
