#include "application/application.h"

#include "application/startupresources.h"
#include "forms/form.h"
#include "layout/formdescription.h"
#include "platform/afterfirstpaint.h"
#include "platform/windowframe_x11.h"

#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace {

// The quit request travels through the event queue like any other message, so that it ends
// a nested modal loop first and the main loop right after.
const QEvent::Type QuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

FormBuild Application::readDescription(const QString &fileName, const QByteArray &text) const
{
    return layout::readFormDescription(fileName, text);
}

void Application::windowAboutToShow(TForm *form)
{
    if (m_entry)
        m_entry->windowAboutToShow(form);
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

void Application::setTitle(const QString &title)
{
    m_title = title;
    m_entry->setTitle(title);
}

void Application::adopt(TForm *form)
{
    m_forms.append(form);
    if (m_mainForm)
        return;
    // The window that becomes the main one has its system window made before its description
    // is applied, and the window manager is asked at once which frame it will get: the answer
    // travels while the windows are built, and is there when the main window is shown.
    form->winId();
    windowframe::askFrameExtents(form);
}

void Application::disown(TForm *form)
{
    m_forms.removeAll(form);
}

void Application::formCreated(TForm *form)
{
    if (m_mainForm)
        return;
    m_mainForm = form;
    // The main window's own system window exists from its creation on, still hidden.
    form->winId();
}

int Application::start(const std::function<void()> &createWindows)
{
    // Each start is a run of its own: the end of an earlier one does not carry over.
    m_terminated = false;
    try {
        m_starting = true;
        const auto started = qScopeGuard([this] { m_starting = false; });
        createWindows();
    } catch (...) {
        startupresources::leftStartUp();
        showStartupError(std::current_exception());
        return 1;
    }
    // The loop is guarded too: an error outside the handling of any message ends the program
    // the same way, once the windows are gone.
    try {
        run();
    } catch (...) {
        m_running = false;
        showStartupError(std::current_exception());
        teardown();
        return 1;
    }
    teardown();
    return 0;
}

void Application::run()
{
    if (!m_mainForm)
        return;
    m_running = true;
    m_entry->attachMainWindow(m_mainForm);
    // The main window is mapped at its stored outer size: where the window manager's word on
    // its frame, asked for when the window was made, has not come yet, the loop runs until it
    // comes (or a second has passed), and the window shows then.
    m_mainForm->applyStoredGeometry([form = m_mainForm] {
        form->showNormal();
        // Window managers activate a window they map; the program's own request for it follows
        // the first paint, so that the first picture does not wait for the X server's answer.
        runAfterFirstPaint(form, [form] { form->activateWindow(); });
    });
    // The first picture of the main window is the last thing the start-up needs memory for.
    runAfterFirstPaint(this, [] { startupresources::leftStartUp(); });
    // Memory can run out where no handler runs, for instance while the clipboard is served to
    // another program. That error unwinds out of the loop; it is shown like one from a handler
    // and the loop goes on. Any other error there travels on to start.
    const auto leftStartUp = qScopeGuard([] { startupresources::leftStartUp(); });
    while (!m_terminated) {
        try {
            exec();
            break;
        } catch (const std::bad_alloc &) {
            reportEscapedError(std::current_exception());
        }
    }
    m_running = false;
}

void Application::terminate()
{
    postEvent(this, new QEvent(QuitRequest));
}

void Application::teardown()
{
    for (const QPointer<TForm> &form : std::as_const(m_forms)) {
        if (form)
            form->hide();
    }
    for (qsizetype i = m_forms.size() - 1; i >= 0; --i)
        delete m_forms.at(i).data();
    m_forms.clear();
    m_mainForm = nullptr;
    m_entry->remove();
}

bool Application::event(QEvent *event)
{
    if (event->type() == QuitRequest) {
        m_terminated = true;
        emit quitRequestTaken();
        // Every running loop ends: a modal showing with Cancel, then the main loop.
        exit(0);
        return true;
    }
    if (event->type() == QEvent::Quit) {
        // The desktop ending the session asks through here; it gets the same orderly end.
        terminate();
        return true;
    }
    return QApplication::event(event);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportEscapedError(std::current_exception());
    }
    return true;
}

void Application::reportEscapedError(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        return;
    } catch (const TabliError &error) {
        message = error.message();
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Zu wenig Arbeitsspeicher");
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        // Something that is not an error object at all still has to be reported.
        message = QStringLiteral("Unbekannter Fehler");
    }
    if (Application *app = instance())
        app->handleEscapedError(message);
    else
        qCritical("%s", qPrintable(message));
}

void Application::handleEscapedError(const QString &message)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // The other windows are disabled at once, not when the box opens: input that is already
    // queued must not reach them meanwhile.
    ++m_errorsPendingOrShowing;
    disableWindowsForError();
    // The box opens from the queue, after the failed handler has fully unwound.
    QTimer::singleShot(0, this, [this, message] {
        showError(message);
        --m_errorsPendingOrShowing;
        enableWindowsAfterErrors();
    });
}

void Application::disableWindowsForError()
{
    for (QWidget *window : topLevelWidgets()) {
        if (window->isVisible() && window->isEnabled() && !qobject_cast<QMessageBox *>(window)) {
            window->setEnabled(false);
            m_disabledForErrors.append(window);
        }
    }
}

void Application::enableWindowsAfterErrors()
{
    if (m_errorsPendingOrShowing > 0)
        return;
    const QList<QPointer<QWidget>> disabled = std::exchange(m_disabledForErrors, {});
    for (const QPointer<QWidget> &window : disabled) {
        if (window)
            window->setEnabled(true);
    }
}

void Application::showError(const QString &message)
{
    QPointer<QWidget> previous = activeWindow();
    ++m_errorsPendingOrShowing;
    disableWindowsForError();
    {
        // However the box ends, the windows it disabled come back.
        const auto enableAgain = qScopeGuard([this] {
            --m_errorsPendingOrShowing;
            enableWindowsAfterErrors();
        });
        QMessageBox box(QMessageBox::Critical, m_title, message, QMessageBox::Ok);
        windowframe::keepDialogFrame(&box);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    if (previous)
        previous->activateWindow();
}

void Application::showStartupError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TabliError &error) {
        showStartupError(error.kind(), error.message());
    } catch (const std::bad_alloc &) {
        showStartupError(QStringLiteral("std::bad_alloc"), QStringLiteral("Zu wenig Arbeitsspeicher"));
    } catch (const std::exception &error) {
        showStartupError(QStringLiteral("std::exception"), QString::fromUtf8(error.what()));
    } catch (...) {
        showStartupError(QStringLiteral("unbekannt"), QStringLiteral("Unbekannter Fehler"));
    }
}

void Application::showStartupError(const QString &kind, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Anwendungsfehler"),
                    QStringLiteral("Fehler der Art %1: %2").arg(kind, message), QMessageBox::Ok);
    windowframe::keepDialogFrame(&box);
    box.exec();
}
