#include "application/startup.h"

#include "accessibility/accessibility.h"
#include "application/application.h"
#include "application/classicstyle.h"
#include "application/session.h"
#include "application/startupresources.h"
#include "application/terminationsignals.h"
#include "application/translator.h"
#include "base/guardedcall.h"
#include "forms/form.h"
#include "platform/desktopentry_x11.h"
#include "platform/fontconfiguration.h"
#include "platform/fonts.h"
#include "platform/picturefile.h"
#include "platform/rootwindow_x11.h"
#include "platform/windowplace_x11.h"
#include "platform/windowtitle_x11.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStyle>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Whether the steps before the display have run for the application object about to be made.
bool g_beforeDisplayRun = false;

// The application object's command line: the program's name alone, since the command line is
// not the program's to read and Qt's own options must not take effect either. Qt keeps the
// count and the array for as long as the object lives.
int g_argc = 1;
char *g_argv[2] = {nullptr, nullptr};

// Qt talks to a session bus where it finds one (accessibility, the desktop's settings).
// Where none runs, the D-Bus library would start one itself (dbus-launch), a bus daemon that
// outlives the program. The program starts no process: it is pointed at the bus the session
// would have, which the library would have tried first, and goes without one when it is not
// there.
void useOnlyARunningSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray path = (runtime.isEmpty() ? QByteArray("/nonexistent") : runtime) + "/bus";
    // Bytes outside the few that addresses take as they are (letters, digits and "-_/.\\*")
    // are written as %XX. The path's bytes are encoded as they are, whatever the locale.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.toPercentEncoding("/\\*", "~"));
}

// Settings through which Qt would scale or re-measure the windows from outside. The
// program takes no configuration: a window's pixels, place and size follow from its layout and
// the screen alone, so these are dropped before Qt reads them.
const char *const g_ignoredSettings[] = {
    "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DPI_ADJUSTMENT_POLICY",
    "QT_FONT_DPI",     "QT_USE_PHYSICAL_DPI",
};

void ignoreOutsideScaling()
{
    for (const char *name : g_ignoredSettings)
        qunsetenv(name);
    // Layouts are in device pixels. A screen whose text is larger is met by scaling at
    // creation, as the layouts expect, not by Qt enlarging every pixel.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// The application object's arguments, once the steps before the display have run.
char **argumentsBeforeDisplay(const char *programName)
{
    startup::beforeDisplay(programName);
    g_argv[0] = const_cast<char *>(programName);
    return g_argv;
}

void keepMenusAndTipsStill()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
}

void speakGerman(QObject *application)
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (QFileInfo::exists(translations + QStringLiteral("/qtbase_de.qm")))
        QCoreApplication::installTranslator(new GermanToolkitTexts(translations, application));
}

QIcon programIcon()
{
    const QImage iconImage = loadPictureFile(QStringLiteral(":/pictures/mainicon.ico"));
    QIcon icon = iconImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(iconImage));
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton);
    return icon;
}

std::unique_ptr<DesktopEntry> makeDesktopEntry(const QIcon &icon)
{
    std::unique_ptr<DesktopEntry> entry = createX11DesktopEntry();
    if (!entry)
        entry = std::make_unique<DesktopEntry>();
    entry->setIcon(icon);
    return entry;
}

} // namespace

void startup::beforeDisplay(const char *programName)
{
    if (std::exchange(g_beforeDisplayRun, true))
        return;
    // Too few free file descriptors would leave Qt waiting for ever for the display's answer.
    startupresources::requireFileDescriptors(programName);
    // A termination signal during the start-up ends the program too: it waits for the loop.
    terminationsignals::take();
    // Without a display there is nothing to show; Qt itself would abort.
    if (!session::chooseDisplay(programName))
        std::exit(1);
    // Memory running out ends the start-up rather than leave Qt waiting for a thread for ever.
    startupresources::watchThreadStarts(programName);
    // The program starts no session bus of its own.
    useOnlyARunningSessionBus();
    // Windows are scaled at creation, never by Qt from outside.
    ignoreOutsideScaling();
    // Qt's look into the runtime directory makes no directory in the temporary folder.
    startupresources::keepRuntimeDirectoryUnmade();
    // The environment is settled for the application object: the font configuration can be
    // read meanwhile. Nothing writes the environment until the reading is finished.
    fonts::startReadingConfiguration();
}

Application::Application(const char *programName)
    // Qt opens the display here.
    : QApplication(g_argc, argumentsBeforeDisplay(programName))
{
    // Long read by now: it ends before the environment changes again.
    fonts::finishReadingConfiguration();
    // The environment is as it was before the look into the runtime directory.
    startupresources::runtimeDirectoryLooked();
    // What Qt said while it opened the display is said now.
    session::displayOpened();
    // Giving the message handler back dropped the watch on threads that cannot start: set again.
    startupresources::watchThreadStarts(programName);
    // A screen of colour tables would leave every window black: the program ends instead.
    startupresources::requireScreen();
    // The X server answers these while the application and its first window are made.
    rootwindow::ask();
    // Every window is built through the application object.
    TForm::setHost(this);
    // Only the main window's closing ends the program.
    setQuitOnLastWindowClosed(false);
    // The controls below the application report their escaped errors in the default error box.
    setEscapedErrorHandler(&Application::reportEscapedError);
    // Menu bars belong inside their windows. A desktop offering a global menu would otherwise
    // take them out of the window.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The classic look: its style, its colours, its fonts and their stand-ins.
    setStyle(new ClassicStyle);
    setPalette(colors::classicPalette());
    fonts::registerStandIns();
    setFont(fonts::resolve(FontSpec()));
    // Menus, drop-down lists and tips appear at once, without Qt's animations.
    keepMenusAndTipsStill();
    // The toolkit speaks German: its own texts (the text box's context menu, standard buttons).
    speakGerman(this);
    // The program's icon on its windows, or the system's standard one where it cannot be read.
    m_icon = programIcon();
    setWindowIcon(m_icon);
    // A screen reader learns of the controls once one listens.
    accessibility::install();
    // Qt's idea of where the windows are stays true to the X server, for the menus' places.
    keepWindowPlacesTrue(this);
    // Task bars that read only the old title property can read it.
    keepOldTitlesLatin1(this);
    // The one entry for the whole program where the desktop can have it, else each window's own.
    m_entry = makeDesktopEntry(m_icon);
    // From here on the loop takes a termination signal as a quit request.
    terminationsignals::watch(this, [this] { terminate(); });
    // A session manager is told how the program ends; a display going away ends it with 0.
    session::joinSession(this, programName);
}

Application::~Application()
{
    // The steps above end in reverse where they began something that outlives them.
    session::leaveSession();
    terminationsignals::giveBack();
    TForm::setHost(nullptr);
    // The next application object runs the steps before the display again.
    g_beforeDisplayRun = false;
}
