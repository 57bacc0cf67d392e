#include "platform/fontconfiguration.h"

#if defined(TABLI_HAVE_FONTCONFIG)

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <system_error>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <locale.h>
#include <sys/resource.h>

namespace fonts {

namespace {

// Joined on the way out too, should the program end while the configuration is being read.
std::jthread g_reader;

void readConfiguration()
{
    // The application object sets the program's locale while this runs. Numbers in the
    // configuration files are read the same in every locale, but reading them under a locale
    // that changes halfway could misread one: the reading keeps a locale of its own.
    const locale_t own = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (own)
        uselocale(own);
    // The library keeps what it read as its current configuration; Qt's font database starts
    // from it, as it would have started from what it read itself.
    FcInit();
    if (own) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own);
    }
}

// Whether the application object leaves the environment as it is while it opens the display,
// so that the reading may read the environment meanwhile. On X11 Qt takes a launcher's start-up
// notice out of it; on Wayland the client library takes the socket a compositor handed down.
// Where it may change, the first font reads the configuration.
bool openingLeavesEnvironment()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").split(':').value(0);
    if (platform == "offscreen")
        return true;
    return platform == "xcb" && !qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID");
}

// A thread of its own takes a stack and a memory pool of its own, some 70 MB of address space
// that is only reserved. Where the address space is limited, that reservation can leave the
// reading too little memory, and the font library does not survive running out of it: the
// first font reads the configuration on the main thread instead.
bool addressSpaceLimited()
{
    rlimit limit = {};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

} // namespace

void startReadingConfiguration()
{
    if (g_reader.joinable() || !openingLeavesEnvironment() || addressSpaceLimited())
        return;
    try {
        g_reader = std::jthread(readConfiguration);
    } catch (const std::system_error &) {
        // No thread to be had: the first font reads the configuration.
    }
}

void finishReadingConfiguration()
{
    if (g_reader.joinable())
        g_reader.join();
}

} // namespace fonts

#else

namespace fonts {

void startReadingConfiguration() { }

void finishReadingConfiguration() { }

} // namespace fonts

#endif
