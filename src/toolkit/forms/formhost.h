#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TForm;

// Builds a window's components from a stored description that has been read and checked.
using FormBuild = std::function<void(TForm &form)>;

// What a window asks of the program it belongs to. The application object answers, and is the
// host of every window (TForm::setHost) for as long as it exists. Without a host a window is a
// lone one: it is no main window, nothing ends its showings early, and it reads no description.
class FormHost
{
public:
    // Reads and checks a window's stored description, throwing LayoutError for its first
    // fault; what it returns builds a window from it.
    virtual FormBuild readDescription(const QString &fileName, const QByteArray &text) const = 0;
    // The program's main window, whose close request ends the program, and whose frame stands
    // in for a window's own until that is known.
    virtual TForm *mainForm() const = 0;
    // Whether the program is ending: a modal showing then ends at once with mrCancel.
    virtual bool terminated() const = 0;
    // Asks the program to end.
    virtual void terminate() = 0;
    // Called right before a window is shown modally.
    virtual void windowAboutToShow(TForm *form) = 0;

protected:
    ~FormHost() = default;
};
