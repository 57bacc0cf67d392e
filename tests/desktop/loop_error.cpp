// The program as it starts, with an error thrown where no handler of it runs: from the
// platform's handling of the next key press, before that becomes an event of any window. The
// first argument says what is thrown: "bad_alloc" (memory ran out) or "error" (any other).

#include "Uabout.h"
#include "application/application.h"
#include "base/error.h"
#include "uende.h"
#include "umain.h"

#include <QAbstractNativeEventFilter>

#include <cstring>
#include <new>

namespace {

constexpr unsigned char keyPress = 2;

class ThrowOnKey : public QAbstractNativeEventFilter
{
public:
    explicit ThrowOnKey(bool outOfMemory) : m_outOfMemory(outOfMemory) { }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || m_thrown)
            return false;
        // The first byte of an X event is its type, 2 for a key press; the top bit only says
        // that another client sent it.
        const unsigned char type = *static_cast<const unsigned char *>(message);
        if ((type & 0x7f) != keyPress)
            return false;
        m_thrown = true;
        if (m_outOfMemory)
            throw std::bad_alloc();
        throw InvalidOperation(QStringLiteral("Fehler ausserhalb jeder Behandlung"));
    }

private:
    bool m_outOfMemory;
    bool m_thrown = false;
};

} // namespace

int main(int argc, char **argv)
{
    Application app(argv[0]);
    ThrowOnKey thrower(argc > 1 && std::strcmp(argv[1], "bad_alloc") == 0);
    app.installNativeEventFilter(&thrower);
    return app.start([&app] {
        app.setTitle(QStringLiteral("TABLI"));
        app.createForm(Form1);
        app.createForm(Form2);
        app.createForm(AboutBox);
    });
}
