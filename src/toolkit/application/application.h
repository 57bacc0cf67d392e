#pragma once

#include "platform/desktopentry.h"
#include "base/error.h"
#include "forms/formhost.h"

#include <QApplication>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class TForm;

// The one application object: its title and icon, the windows created through it in order,
// the main window (the first of them), the message loop, terminating and the teardown, and
// the default display of errors that escape event handling.
class Application : public QApplication, public FormHost
{
    Q_OBJECT

public:
    // Opens the display with the program's name as the whole command line, after the steps
    // before it (startup::beforeDisplay, run here where the maker has not run them), then runs
    // the steps after it. Both are defined in start-up's order in application/startup.cpp.
    explicit Application(const char *programName);
    ~Application() override;

    static Application *instance();

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    QIcon icon() const { return m_icon; }

    // Makes a window of class T, stores it in `variable` before its description is loaded,
    // and builds it. On failure the variable is emptied and the error travels on. The windows
    // after the main one that start() creates are built when first shown: their descriptions
    // are read and checked at once, but their controls wait, so that the main window shows
    // sooner and a dialog never opened costs nothing.
    template<class T>
    void createForm(T *&variable)
    {
        variable = new T();
        try {
            adopt(variable);
            if (m_starting && m_mainForm)
                variable->readDescriptionForLater();
            else
                variable->loadDescription();
            formCreated(variable);
        } catch (...) {
            disown(variable);
            delete variable;
            variable = nullptr;
            throw;
        }
    }

    TForm *mainForm() const override { return m_mainForm; }
    const QList<QPointer<TForm>> &forms() const { return m_forms; }

    // The start-up steps after the application object exists: `createWindows` sets the title
    // and creates the windows; then run and tear down. Returns the exit code: 0 after a normal
    // end, 1 after an error during start-up, which is shown first.
    int start(const std::function<void()> &createWindows);

    // Shows the main window and runs the message loop until the quit request is taken.
    void run();
    // Posts the quit request.
    void terminate() override;
    bool terminated() const override { return m_terminated; }
    // Hides every window at once, then destroys them, the last created first.
    void teardown();

    // The default error display: a box captioned with the title, a stop icon, one OK button.
    void showError(const QString &message);
    // The box for an error outside any event handling; the caller then ends with exit code 1.
    void showStartupError(const QString &kind, const QString &message);
    void showStartupError(std::exception_ptr error);

    // An error that escaped event handling: releases the mouse, disables every other window
    // at once and shows the error from the queue (nothing for a silent abort).
    static void reportEscapedError(std::exception_ptr error);

    // The last guard, for errors thrown where no handler of the program runs.
    bool notify(QObject *receiver, QEvent *event) override;

    DesktopEntry *desktopEntry() const { return m_entry.get(); }

    // As every window's host: descriptions are read with the toolkit's standard kinds, and a
    // window about to show is marked for the task-bar entry.
    FormBuild readDescription(const QString &fileName, const QByteArray &text) const override;
    void windowAboutToShow(TForm *form) override;

signals:
    void quitRequestTaken();

protected:
    bool event(QEvent *event) override;

private:
    void adopt(TForm *form);
    void disown(TForm *form);
    void formCreated(TForm *form);
    void handleEscapedError(const QString &message);
    void disableWindowsForError();
    void enableWindowsAfterErrors();

    QString m_title;
    QIcon m_icon;
    TForm *m_mainForm = nullptr;
    QList<QPointer<TForm>> m_forms;
    bool m_terminated = false;
    bool m_starting = false;
    bool m_running = false;
    std::unique_ptr<DesktopEntry> m_entry;
    // The windows that errors waiting for their box, or showing it, have disabled.
    QList<QPointer<QWidget>> m_disabledForErrors;
    int m_errorsPendingOrShowing = 0;
};
