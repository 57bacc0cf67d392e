// Another program on the desktop, for the tests of long pastes: "own N" puts a text of N
// characters on the clipboard and serves it until it is stopped; "length" prints the length of
// the text on the clipboard and ends; "text" prints the text itself, in UTF-8, and ends.
// "select TEXT" makes TEXT (UTF-8) the primary selection and serves it until it is stopped;
// "selection" prints the primary selection's text and ends.

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // The helper has no use for a session bus; pointed at none, the D-Bus library starts none.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "own") == 0) {
        QGuiApplication::clipboard()->setText(QString(QByteArray(argv[2]).toLongLong(), u'a'));
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "length") == 0) {
        std::printf("%lld\n", static_cast<long long>(QGuiApplication::clipboard()->text().size()));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "text") == 0) {
        std::fputs(QGuiApplication::clipboard()->text().toUtf8().constData(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "select") == 0) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]), QClipboard::Selection);
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "selection") == 0) {
        std::fputs(QGuiApplication::clipboard()->text(QClipboard::Selection).toUtf8().constData(), stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: clipboard_helper own N | length | text | select TEXT | selection\n");
    return 2;
}
