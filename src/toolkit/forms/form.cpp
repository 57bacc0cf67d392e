#include "forms/form.h"

#include "controls/controls.h"
#include "controls/menu.h"
#include "controls/menubar.h"
#include "base/error.h"
#include "platform/dialogtitle.h"
#include "platform/windowframe_x11.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A stored figure scaled by numerator / denominator to the nearest whole pixel, halves away
// from zero (-3 scaled by 1 / 2 is -2).
int scaled(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

bool hasCommandModifier(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

FormHost *g_host = nullptr;

} // namespace

void TForm::setHost(FormHost *host)
{
    g_host = host;
}

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFontSpec(m_font);
}

TForm::~TForm()
{
    if (m_modalLoop)
        m_modalLoop->exit();
}

namespace {

QString storedDescriptionName(const QObject *form)
{
    return QStringLiteral(":/layouts/%1.layout").arg(QString::fromLatin1(form->metaObject()->className()));
}

QByteArray readStoredDescription(const QObject *form)
{
    QFile file(storedDescriptionName(form));
    if (!file.open(QIODevice::ReadOnly))
        throw ResourceNotFound(QString::fromLatin1(form->metaObject()->className()));
    return file.readAll();
}

FormBuild readDescription(const QString &fileName, const QByteArray &text)
{
    if (!g_host)
        throw InvalidOperation(QStringLiteral("Ohne Anwendung liest kein Fenster seine Beschreibung"));
    return g_host->readDescription(fileName, text);
}

} // namespace

void TForm::loadDescription()
{
    loadDescription(storedDescriptionName(this), readStoredDescription(this));
}

void TForm::loadDescription(const QString &fileName, const QByteArray &text)
{
    apply(readDescription(fileName, text));
}

void TForm::readDescriptionForLater()
{
    m_pendingBuild = readDescription(storedDescriptionName(this), readStoredDescription(this));
}

void TForm::build()
{
    if (!m_pendingBuild)
        return;
    // Taken first, so that a description that fails is not applied a second time over what
    // it made before it failed.
    const FormBuild pending = std::exchange(m_pendingBuild, nullptr);
    apply(pending);
}

void TForm::setVisible(bool visible)
{
    if (visible)
        build();
    QWidget::setVisible(visible);
}

void TForm::apply(const FormBuild &build)
{
    build(*this);

    if (m_borderStyle == BorderStyle::bsDialog) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
        windowframe::keepDialogFrame(this);
        if (!m_titleBar)
            m_titleBar = windowframe::drawDialogTitle(this);
    } else {
        setWindowFlags(Qt::Window);
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    scaleAtCreation(dpi, fonts::textHeight(fonts::resolve(m_font)));

    if (m_storesClientSize)
        setFixedSize(m_clientSize + QSize(0, m_titleBar ? m_titleBar->sizeHint().height() : 0));
    else
        resize(m_outer.size());
    move(m_outer.topLeft());
    layoutFrameParts();
}

void TForm::scaleAtCreation(int screenDpi, int measured)
{
    // A font laid out at 96 dpi grows with a finer screen, unless it already is the size
    // the toolkit uses there by default.
    const int defaultHeight = -scaled(8, screenDpi, 72);
    if (screenDpi != m_pixelsPerInch && m_font.height != defaultHeight) {
        FontSpec font = m_font;
        font.height = scaled(font.height, screenDpi, m_pixelsPerInch);
        setFontSpec(font);
        measured = fonts::textHeight(fonts::resolve(font));
    }
    if (m_textHeight <= 0 || measured == m_textHeight)
        return;
    for (ControlInfo &control : m_controls) {
        const QRect b = control.bounds;
        control.bounds = QRect(scaled(b.left(), measured, m_textHeight), scaled(b.top(), measured, m_textHeight),
                               scaled(b.width(), measured, m_textHeight), scaled(b.height(), measured, m_textHeight));
        control.widget->setGeometry(control.bounds);
        if (control.ownFont) {
            control.font.height = scaled(control.font.height, measured, m_textHeight);
            control.widget->setFont(fonts::resolve(control.font));
        }
    }
    if (m_storesClientSize)
        m_clientSize = QSize(scaled(m_clientSize.width(), measured, m_textHeight),
                             scaled(m_clientSize.height(), measured, m_textHeight));
}

void TForm::setFontSpec(const FontSpec &font)
{
    m_font = font;
    setFont(fonts::resolve(font));
    QPalette p = palette();
    const QColor color = colors::named(font.color, p);
    if (color.isValid()) {
        p.setColor(QPalette::WindowText, color);
        p.setColor(QPalette::ButtonText, color);
        p.setColor(QPalette::Text, color);
        setPalette(p);
    }
}

void TForm::setMainMenu(TMainMenu *menu)
{
    m_mainMenu = menu;
    delete m_menuBar;
    m_menuBar = menu ? menu->createMenuBar(this) : nullptr;
    layoutFrameParts();
}

void TForm::addControl(const ControlInfo &info)
{
    m_controls.append(info);
    info.widget->installEventFilter(this);
}

ControlInfo *TForm::controlInfo(QWidget *widget)
{
    for (ControlInfo &control : m_controls) {
        if (control.widget == widget)
            return &control;
    }
    return nullptr;
}

void TForm::storeControlBounds(QWidget *control, const QRect &bounds)
{
    if (ControlInfo *info = controlInfo(control))
        info->bounds = bounds;
}

void TForm::applyStoredGeometry(const std::function<void()> &then)
{
    using frameplacement::FrameSource;
    if (m_storesClientSize) {
        if (then)
            then();
        return;
    }
    // The stored size is the outer one. A window not yet mapped asks the window manager for
    // the frame it will get, so that it is mapped at its final size; where no answer comes,
    // the client area is made to fit once the window manager has framed the window.
    QMargins frame;
    if (QWindow *window = windowHandle())
        frame = window->frameMargins();
    if (frame.isNull() && !isVisible()) {
        windowframe::requestFrameExtents(this, [this, then](std::optional<QMargins> asked) {
            m_framePlacement = frameplacement::fitted(
                m_framePlacement, asked ? FrameSource::Announced : FrameSource::None, asked.value_or(QMargins()));
            fitStoredGeometry(asked.value_or(QMargins()));
            if (then)
                then();
        });
        return;
    }
    m_framePlacement = frameplacement::fitted(m_framePlacement, frame.isNull() ? FrameSource::None : FrameSource::Own,
                                              frame);
    fitStoredGeometry(frame);
    if (then)
        then();
}

void TForm::fitStoredGeometry(const QMargins &frame)
{
    const QRect client = frameplacement::clientGeometry(m_outer, frame);
    if (m_framePlacement.phase == frameplacement::Phase::Announced && !isVisible()) {
        // Qt places a window that it has not seen framed yet by its client area.
        setGeometry(client);
    } else {
        resize(client.size());
        move(m_outer.topLeft());
    }
}

bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The menu bar asks for another height when its titles need more or fewer lines.
    if (event->type() == QEvent::LayoutRequest)
        layoutFrameParts();
    if (event->type() == QEvent::WindowActivate && m_inShowing)
        m_activatedInShowing = true;
    const bool mayKnowFrame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Move
        || event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate;
    if (!mayKnowFrame || !isVisible() || !frameplacement::waitsForFrame(m_framePlacement, !m_storesClientSize))
        return handled;
    const QWindow *window = windowHandle();
    const QMargins frame = window ? window->frameMargins() : QMargins();
    if (frame.isNull())
        return handled;
    const frameplacement::FrameKnown known = frameplacement::frameKnown(m_framePlacement, frame, !m_storesClientSize);
    m_framePlacement = known.next;
    // The first time the frame is known, the outer size is made right.
    if (known.fit)
        fitStoredGeometry(frame);
    // Once framed, Qt takes the X server's word for where the window is. Some window
    // managers correct the frame's place while mapping, or send stale notices about it,
    // without the window hearing the last word, and Qt would go on placing menus by what it
    // last heard.
    if (known.takeServerPlace)
        windowframe::syncPlaceFromServer(this);
    // A window centred with a borrowed frame is centred again if its own turns out otherwise.
    if (known.centreAgain)
        centreOnScreen(frame);
    return handled;
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFrameParts();
}

void TForm::layoutFrameParts()
{
    int top = 0;
    if (m_titleBar) {
        top = m_titleBar->sizeHint().height();
        m_titleBar->setGeometry(0, 0, width(), top);
    }
    if (m_menuBar) {
        int height = m_menuBar->heightForWidth(width());
        if (height <= 0)
            height = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, top, width(), height);
        top += height;
    }
    m_client->setGeometry(0, top, width(), std::max(0, height() - top));
    realign();
}

void TForm::realign()
{
    // Controls are aligned within their own parent, in stored order.
    QList<QWidget *> parents;
    for (const ControlInfo &control : std::as_const(m_controls)) {
        QWidget *parent = control.widget->parentWidget();
        if (control.align != Align::None && !parents.contains(parent))
            parents.append(parent);
    }
    for (QWidget *parent : std::as_const(parents)) {
        QList<ControlInfo *> members;
        QList<Align> aligns;
        QList<QRect> previous;
        for (ControlInfo &control : m_controls) {
            if (control.widget->parentWidget() == parent && control.align != Align::None) {
                members.append(&control);
                aligns.append(control.align);
                previous.append(control.widget->geometry());
            }
        }
        const QList<QRect> placed = alignControls(parent->rect(), aligns, previous);
        for (qsizetype i = 0; i < members.size(); ++i)
            members.at(i)->widget->setGeometry(placed.at(i));
    }
}

TModalResult TForm::showModal()
{
    // Its place and focus come from the description, before it is shown.
    build();
    if (isVisible() || m_modalLoop)
        throw InvalidOperation(QStringLiteral("Ein sichtbares Fenster kann nicht modal gemacht werden"));
    FormHost *host = g_host;
    if (host && host->terminated())
        return mrCancel;

    QPointer<QWidget> previousActive = QApplication::activeWindow();
    if (previousActive == this)
        previousActive = nullptr;
    QPointer<TForm> guard(this);
    // Should a handler throw while the window shows, the showing is undone before the error
    // travels on, so that the window can be shown again. A window gone meanwhile is left alone.
    auto undo = qScopeGuard([this, guard] {
        if (!guard)
            return;
        m_modalLoop = nullptr;
        m_inShowing = false;
        hide();
        setWindowModality(Qt::NonModal);
    });
    m_inShowing = true;
    m_activatedInShowing = false;
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    placeForShowing();
    if (host)
        host->windowAboutToShow(this);
    show();
    raise();
    activateWindow();

    QWidget *focus = m_rememberedControl;
    if (!focus)
        focus = m_activeControl;
    if (!focus) {
        const QList<QWidget *> cycle = focusCycle(nullptr, true);
        focus = cycle.isEmpty() ? nullptr : cycle.first();
    }
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);

    // The activation event belongs to the showing, not to the window manager's activation,
    // which comes again whenever the user returns from another program.
    emit modalShowingStarted();
    if (guard && m_onActivate) {
        // A copy, since the handler may destroy the window and its handlers with it.
        const std::function<void(QObject *)> onActivate = m_onActivate;
        onActivate(this);
    }
    // The activation handler may have destroyed the window: nothing of it is touched before
    // this is known.
    if (!guard)
        return mrCancel;

    QEventLoop loop;
    m_modalLoop = &loop;
    if (m_modalResult == mrNone)
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return mrCancel;
    undo.dismiss();
    m_modalLoop = nullptr;
    // A loop that ended without a result ended because the program is terminating.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;

    // The window's own focus control, which it keeps even while another program is active.
    if (QWidget *focused = focusWidget(); focused && isAncestorOf(focused))
        m_rememberedControl = focused;
    m_framePlacement = frameplacement::shown(m_framePlacement);
    m_outer.moveTopLeft(pos());
    // The user may have gone to another program meanwhile; that one keeps the activation.
    // A window that was closed before its activation arrived still counts as active.
    const bool userWentAway = m_activatedInShowing && !isActiveWindow();
    const bool handBack = !userWentAway && previousActive && previousActive->isVisible();
    m_inShowing = false;
    // The activation goes back before the window goes: once it is gone, the window manager
    // would give it to whichever window had it last, perhaps another program's.
    if (handBack)
        previousActive->activateWindow();
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TForm::setModalResult(TModalResult result)
{
    m_modalResult = result;
    if (result != mrNone && m_modalLoop)
        m_modalLoop->exit();
}

void TForm::placeForShowing()
{
    if (!frameplacement::centresAtShowing(m_framePlacement, m_position == Position::poScreenCenter)) {
        move(m_outer.topLeft());
        return;
    }
    // Centred on the whole screen by the outer size. The frame of a window not yet shown is
    // not known; the main window's, which the same window manager has framed already, stands
    // in until it is (see event()).
    QMargins frame;
    const QWindow *own = windowHandle();
    const bool ownKnown = own && !own->frameMargins().isNull();
    if (ownKnown)
        frame = own->frameMargins();
    else if (g_host && g_host->mainForm() && g_host->mainForm()->windowHandle())
        frame = g_host->mainForm()->windowHandle()->frameMargins();
    m_framePlacement = frameplacement::centred(m_framePlacement, ownKnown, frame);
    centreOnScreen(frame);
}

void TForm::centreOnScreen(const QMargins &frame)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(0, 0);
    const QPoint topLeft = frameplacement::centredTopLeft(screenSize, size(), frame);
    m_outer.moveTopLeft(topLeft);
    move(topLeft);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The window itself is never hidden by a close request: the main window ends the
    // program, and a modal window ends its showing with Cancel.
    event->ignore();
    if (g_host && g_host->mainForm() == this) {
        g_host->terminate();
        return;
    }
    if (m_modalLoop) {
        setModalResult(mrCancel);
        return;
    }
    hide();
}

QWidget *TForm::activeButton() const
{
    QWidget *focused = focusWidget();
    if (focused && isAncestorOf(focused) && qobject_cast<QPushButton *>(focused))
        return focused;
    for (const ControlInfo &control : m_controls) {
        if (auto *button = qobject_cast<TButton *>(control.widget); button && button->isDefaultButton())
            return button;
    }
    return nullptr;
}

QList<QWidget *> TForm::focusCycle(QWidget *from, bool tabStopsOnly) const
{
    QList<const ControlInfo *> candidates;
    for (const ControlInfo &control : m_controls) {
        if (!control.canFocus || (tabStopsOnly && !control.tabStop))
            continue;
        if (!control.widget->isVisibleTo(const_cast<TForm *>(this)) || !control.widget->isEnabled())
            continue;
        if (!tabStopsOnly && from && control.widget->parentWidget() != from->parentWidget())
            continue;
        candidates.append(&control);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ControlInfo *a, const ControlInfo *b) { return a->tabOrder < b->tabOrder; });
    QList<QWidget *> widgets;
    for (const ControlInfo *control : candidates)
        widgets.append(control->widget);
    return widgets;
}

void TForm::moveFocus(QWidget *from, bool forward, bool tabStopsOnly)
{
    QList<QWidget *> cycle = focusCycle(from, tabStopsOnly);
    if (cycle.isEmpty())
        return;
    qsizetype at = cycle.indexOf(from);
    if (at < 0)
        at = forward ? -1 : 0;
    const qsizetype next = (at + (forward ? 1 : cycle.size() - 1)) % cycle.size();
    cycle.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const ControlInfo *info = widget ? controlInfo(widget) : nullptr;
        // Controls that take these keys for themselves (the grid) are left alone.
        if (info && !info->wantsAllKeys && handleDialogKey(widget, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm::handleDialogKey(QWidget *control, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!hasCommandModifier(event)) {
            if (auto *button = qobject_cast<QAbstractButton *>(activeButton()))
                button->click();
        }
        return true;
    case Qt::Key_Escape:
        if (!hasCommandModifier(event)) {
            for (const ControlInfo &info : std::as_const(m_controls)) {
                if (auto *button = qobject_cast<TButton *>(info.widget); button && button->isCancelButton()) {
                    button->click();
                    break;
                }
            }
        }
        return true;
    case Qt::Key_Tab:
        moveFocus(control, !(event->modifiers() & Qt::ShiftModifier), true);
        return true;
    case Qt::Key_Backtab:
        moveFocus(control, false, true);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveFocus(control, false, false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveFocus(control, true, false);
        return true;
    default:
        return false;
    }
}
