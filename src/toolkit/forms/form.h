#pragma once

#include "base/handler.h"
#include "controls/controlhost.h"
#include "controls/modalresult.h"
#include "forms/alignment.h"
#include "forms/formhost.h"
#include "forms/frameplacement.h"
#include "platform/fonts.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class TMenuBar;
class TMainMenu;

// The stored layout facts about one control: what a description set and what scaling and
// alignment work from. The widget itself holds the current geometry.
struct ControlInfo
{
    QWidget *widget = nullptr;
    QRect bounds; // as stored, relative to the parent, then as scaled
    Align align = Align::None;
    int tabOrder = -1;         // -1: not set
    bool tabStop = false;      // reached by Tab
    bool canFocus = false;     // reached by the arrow keys and by Tab when a tab stop
    bool ownFont = false;      // the control's font is its own, not its parent's
    bool wantsAllKeys = false; // takes Enter, Esc, Tab and the arrows itself (the grid)
    FontSpec font;
};

// A top-level window built from its stored description. Program windows derive from it and
// add nothing but their component fields and event handlers.
class TForm : public QWidget, public ControlHost
{
    Q_OBJECT
    Q_INTERFACES(ControlHost)
    // The window's settings that a description sets as they are.
    Q_PROPERTY(int Left READ storedLeft WRITE setStoredLeft)
    Q_PROPERTY(int Top READ storedTop WRITE setStoredTop)
    Q_PROPERTY(int Width READ storedWidth WRITE setStoredWidth)
    Q_PROPERTY(int Height READ storedHeight WRITE setStoredHeight)
    Q_PROPERTY(int ClientWidth READ storedClientWidth WRITE setStoredClientWidth)
    Q_PROPERTY(int ClientHeight READ storedClientHeight WRITE setStoredClientHeight)
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(BorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(Position Position READ position WRITE setPosition)
    Q_PROPERTY(int PixelsPerInch READ pixelsPerInch WRITE setPixelsPerInch)
    Q_PROPERTY(int TextHeight READ textHeight WRITE setTextHeight)
    Q_PROPERTY(Handler OnActivate READ onActivate WRITE setOnActivate)

public:
    enum class BorderStyle { bsSizeable, bsDialog };
    Q_ENUM(BorderStyle)
    enum class Position { poDesigned, poScreenCenter };
    Q_ENUM(Position)

    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // The host of every window; null for none.
    static void setHost(FormHost *host);

    // Reads ":/layouts/<class name>.layout" and applies it; ResourceNotFound when it is
    // missing, LayoutError when it is wrong. The host reads descriptions; without one this
    // throws InvalidOperation.
    void loadDescription();
    // The same from a given description text, for windows that carry their own.
    void loadDescription(const QString &fileName, const QByteArray &text);
    // Reads and checks the stored description as loadDescription() does, with the same
    // errors, but applies it only when the window is first needed: when it is first shown, or
    // when build() is called. Until then the window has no controls.
    void readDescriptionForLater();
    // Applies a description read for later; does nothing when there is none left to apply.
    void build();
    bool isBuilt() const { return !m_pendingBuild; }
    void setVisible(bool visible) override;

    // Shows the window modally and returns its modal result (never mrNone).
    TModalResult showModal();
    TModalResult modalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result) override;
    bool isShowingModally() const { return m_modalLoop != nullptr; }

    QWidget *clientArea() const { return m_client; }
    TMenuBar *menuBarWidget() const { return m_menuBar; }

    // Stored settings, as the description gave them (and the scaling at creation changed).
    QRect storedOuter() const { return m_outer; }
    QSize storedClientSize() const { return m_clientSize; }
    bool storesClientSize() const { return m_storesClientSize; }
    BorderStyle borderStyle() const { return m_borderStyle; }
    int textHeight() const { return m_textHeight; }
    int pixelsPerInch() const { return m_pixelsPerInch; }
    const FontSpec &fontSpec() const { return m_font; }
    QList<ControlInfo> &controls() { return m_controls; }
    ControlInfo *controlInfo(QWidget *widget);
    void storeControlBounds(QWidget *control, const QRect &bounds) override;

    // The window's outer size is what the description stores; the frame the window manager
    // adds is only known once the window is on screen, so the client size follows from it.
    // A window not yet mapped waits on the events for the window manager's word on its frame
    // first; `then` is called once the geometry is applied, at once where nothing is waited for.
    void applyStoredGeometry(const std::function<void()> &then = {});

    // Runs the scaling at creation against the given screen facts; `measured` is the height
    // of "0" in the window's font as it is now.
    void scaleAtCreation(int screenDpi, int measured);

    // Lays out the aligned controls of the client area again.
    void realign();

    // Used by the description's setters.
    int storedLeft() const { return m_outer.left(); }
    int storedTop() const { return m_outer.top(); }
    int storedWidth() const { return m_outer.width(); }
    int storedHeight() const { return m_outer.height(); }
    int storedClientWidth() const { return m_clientSize.width(); }
    int storedClientHeight() const { return m_clientSize.height(); }
    Position position() const { return m_position; }
    Handler onActivate() const { return m_onActivate; }
    void setStoredLeft(int v) { m_outer.moveLeft(v); }
    void setStoredTop(int v) { m_outer.moveTop(v); }
    void setStoredWidth(int v) { m_outer.setWidth(v); }
    void setStoredHeight(int v) { m_outer.setHeight(v); }
    void setStoredClientWidth(int v)
    {
        m_clientSize.setWidth(v);
        m_storesClientSize = true;
    }
    void setStoredClientHeight(int v)
    {
        m_clientSize.setHeight(v);
        m_storesClientSize = true;
    }
    void setBorderStyle(BorderStyle style) { m_borderStyle = style; }
    void setPosition(Position position) { m_position = position; }
    void setPixelsPerInch(int v) { m_pixelsPerInch = v; }
    void setTextHeight(int v) { m_textHeight = v; }
    void setFontSpec(const FontSpec &font);
    void setActiveControl(QWidget *control) { m_activeControl = control; }
    void setOnActivate(Handler handler) { m_onActivate = std::move(handler); }
    void setMainMenu(TMainMenu *menu);
    void addControl(const ControlInfo &info);

signals:
    void modalShowingStarted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply(const FormBuild &build);
    bool handleDialogKey(QWidget *control, QKeyEvent *event);
    QWidget *activeButton() const;
    QList<QWidget *> focusCycle(QWidget *from, bool tabStopsOnly) const;
    void moveFocus(QWidget *from, bool forward, bool tabStopsOnly);
    void placeForShowing();
    void centreOnScreen(const QMargins &frame);
    void endModalLoop();
    void layoutFrameParts();
    void fitStoredGeometry(const QMargins &frame);

    QRect m_outer {0, 0, 0, 0};
    QSize m_clientSize;
    bool m_storesClientSize = false;
    BorderStyle m_borderStyle = BorderStyle::bsSizeable;
    Position m_position = Position::poDesigned;
    int m_pixelsPerInch = 96;
    int m_textHeight = 0;
    FontSpec m_font;
    QPointer<QWidget> m_activeControl;
    QPointer<QWidget> m_rememberedControl;
    Handler m_onActivate;
    TMainMenu *m_mainMenu = nullptr;
    TMenuBar *m_menuBar = nullptr;
    // The caption bar the program draws for a dialog where no one else frames it.
    QWidget *m_titleBar = nullptr;
    QWidget *m_client = nullptr;
    QList<ControlInfo> m_controls;
    // How far the window's place and size have been made to fit its frame.
    frameplacement::State m_framePlacement;
    TModalResult m_modalResult = mrNone;
    bool m_inShowing = false;
    bool m_activatedInShowing = false;
    class QEventLoop *m_modalLoop = nullptr;
    FormBuild m_pendingBuild;
};
