// The toolkit's German texts when the translation file cannot be read: here because no file
// descriptor is left. Qt then asks for the text of the error in opening the file, on the thread
// that is reading, and that question must not wait for the reading it is part of; the words
// stay as Qt has them.

#include "application/translator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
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
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(directory + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translation is not installed");
    auto *texts = new GermanToolkitTexts(directory, QCoreApplication::instance());
    QCoreApplication::installTranslator(texts);

    // The lowest free descriptor becomes the limit: the next file cannot be opened.
    int free = 0;
    while (::fcntl(free, F_GETFD) != -1)
        ++free;
    rlimit previous = {};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &previous) == 0);
    rlimit tight = previous;
    tight.rlim_cur = rlim_t(free);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
    // On a thread of its own, so that a lookup that waits for itself can be seen and reported.
    std::packaged_task<QString()> lookUp([] { return QCoreApplication::translate("QLineEdit", "&Paste"); });
    std::future<QString> answer = lookUp.get_future();
    std::thread looker(std::move(lookUp));
    const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    setrlimit(RLIMIT_NOFILE, &previous);
    if (!answered) {
        // The thread waits for ever; there is no ending it but with the process.
        std::fprintf(stderr, "FAIL: looking up a text while its translation cannot be read waits for itself\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    looker.join();
    QCOMPARE(answer.get(), QStringLiteral("&Paste"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TranslatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "translator_test.moc"
