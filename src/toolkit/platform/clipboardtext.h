#pragma once

#include <QClipboard>
#include <QString>

#include <chrono>

// The text of the clipboard or of the primary selection, for every paste of the toolkit: the
// keys, a text box's context menu and the middle button all come through here, each with its
// mode (QClipboard::Clipboard or QClipboard::Selection).
//
// On X11 another program serves the text, and it may answer slowly, never, or with far more
// than a text box takes. The toolkit reads the selection itself, on a connection of its own:
// it waits for the owner at most `answerWait` in all, reads no more than the text box has room
// for, and gives up on an owner that goes away in the middle. Qt's clipboard would wait some
// five seconds for each of its questions and read the whole text, however long, into memory.
// On other platforms, and for what the program itself copied, the text comes from Qt's
// clipboard.
namespace clipboardtext {

// The longest a question to the clipboard's owner keeps the program waiting, in all. The window
// answers its window manager again right after.
inline constexpr std::chrono::milliseconds answerWait {750};

// Whether text is offered, asked without fetching it: on X11 only the list of the forms the
// owner offers, and nothing when it does not answer in time.
bool offered(QClipboard::Mode mode = QClipboard::Clipboard);

// The text offered, cut to at most `limit` characters (more may come; never fewer, if there are
// that many). Empty when nothing is offered, the owner does not answer in time or goes away.
QString read(QClipboard::Mode mode, qsizetype limit);

} // namespace clipboardtext
