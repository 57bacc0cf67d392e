#pragma once

#include <QString>
#include <QTranslator>

#include <atomic>
#include <mutex>

// Qt's German texts for the toolkit's own words, read from Qt's translation file when the
// first text is looked up (a context menu, a message box), not at start-up, where the main
// window shows none of them.
//
// A file that cannot be read leaves the words as Qt has them. Reading it may itself ask for a
// text, for instance the message of an error in opening the file: such a text, looked up on the
// thread that is reading, is Qt's own and does not wait for the reading it is part of.
class GermanToolkitTexts : public QTranslator
{
public:
    GermanToolkitTexts(const QString &directory, QObject *parent);

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;

    // Unread, it holds nothing yet, so installing it is no change of language: Qt asks every
    // window and itself to translate anew only for a translator that holds something.
    bool isEmpty() const override;

private:
    void read() const;

    QString m_directory;
    mutable std::once_flag m_read;
    mutable std::atomic<bool> m_hasRead = false;
};
