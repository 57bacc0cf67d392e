// The toolkit's German texts when the translation file cannot be read: here because no file
// descriptor is left. Qt then asks for the text of the error in opening the file, on the thread
// that is reading, and that question must not wait for the reading it is part of; the words
// stay as Qt has them.

#include "application/translator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>

class TranslatorTest : public QObject
{
    Q_OBJECT

private slots:
    void aFileThatCannotBeOpenedLeavesTheWordsAsTheyAre();
};

void TranslatorTest::aFileThatCannotBeOpenedLeavesTheWordsAsTheyAre()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizers' checks open files of their own, which no descriptor is left for here");
#endif
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(directory + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translation is not installed");
    auto *texts = new GermanToolkitTexts(directory, QCoreApplication::instance());
    QCoreApplication::installTranslator(texts);

    // On a thread of its own, so that a lookup that waits for itself can be seen and reported.
    // The thread is there before the descriptors run short.
    QString answer;
    std::atomic<bool> go = false;
    std::atomic<bool> done = false;
    std::thread looker([&] {
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        answer = QCoreApplication::translate("QLineEdit", "&Paste");
        done = true;
    });
    // The lowest free descriptor becomes the limit: the next file cannot be opened.
    int free = 0;
    while (::fcntl(free, F_GETFD) != -1)
        ++free;
    rlimit previous = {};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &previous) == 0);
    rlimit tight = previous;
    tight.rlim_cur = rlim_t(free);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
    go = true;
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!done && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    setrlimit(RLIMIT_NOFILE, &previous);
    if (!done) {
        // The thread waits for ever; there is no ending it but with the process.
        std::fprintf(stderr, "FAIL: looking up a text while its translation cannot be read waits for itself\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    looker.join();
    QCOMPARE(answer, QStringLiteral("&Paste"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TranslatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "translator_test.moc"
