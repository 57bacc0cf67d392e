#include "platform/composekeys_x11.h"

#include "platform/afterfirstpaint.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QInputMethod>
#include <QObject>

#if defined(TABLI_HAVE_XKBCOMMON)

#include <QtGui/private/qxkbcommon_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextfactory_p.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// The variable through which Qt is told which input context to load. Set for the making of
// the application object only.
const char *const InputMethodSetting = "QT_IM_MODULE";

// Qt's compose input context, loaded late, given the keys at the same point as Qt gives them:
// each key press as it reaches a window, before any widget sees it. A key it takes (a dead
// key, a step of a Compose sequence) goes no further; it sends the composed text to the focus
// object itself.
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
        if (event->type() != QEvent::KeyPress || !event->spontaneous() || !watched->isWindowType())
            return false;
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

    std::unique_ptr<QPlatformInputContext> m_context;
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
