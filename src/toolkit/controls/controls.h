#pragma once

#include "controls/modalresult.h"

#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <functional>

using Handler = std::function<void(QObject *sender)>;

// A picture control: draws its picture at its top-left corner, clipped, or centred, or
// stretched into its rectangle; with AutoSize it takes the picture's size.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    void setAutoSize(bool on);
    void setStretch(bool on) { m_stretch = on; update(); }
    void setCenter(bool on) { m_center = on; update(); }
    void setOnDblClick(Handler handler) { m_onDblClick = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_autoSize = false;
    bool m_stretch = false;
    bool m_center = false;
    Handler m_onDblClick;
};

// A text control: draws its caption from its top-left corner, clipped to its rectangle, on
// one line or broken at word boundaries; a transparent one paints no background.
class TLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; update(); }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; update(); }
    bool Transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on);
    // The lines the caption shows in the label's font and width.
    QStringList lines() const;
    void setOnDblClick(Handler handler) { m_onDblClick = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    bool m_wordWrap = false;
    Handler m_onDblClick;
};

// A panel with an outer and an inner bevel, each raised, lowered or none.
class TPanel : public QWidget
{
    Q_OBJECT

public:
    enum class Bevel { None, Lowered, Raised };

    explicit TPanel(QWidget *parent = nullptr);

    void setBevelOuter(Bevel bevel) { m_outer = bevel; update(); }
    void setBevelInner(Bevel bevel) { m_inner = bevel; update(); }
    void setBevelWidth(int width) { m_bevelWidth = width; update(); }
    void setBorderWidth(int width) { m_borderWidth = width; update(); }
    void setCaption(const QString &caption) { m_caption = caption; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    QString m_caption;
};

// A push button. Pressing it sets its modal result on its window. The active button of a
// window (the focused button, or the default one while the focus is elsewhere) is drawn
// with the heavy frame and is the one Enter presses.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result) { m_modalResult = result; }
    bool isDefaultButton() const { return property("isDefault").toBool(); }
    void setDefaultButton(bool on) { setProperty("isDefault", on); update(); }
    void setCancelButton(bool on) { setProperty("isCancel", on); }
    bool isActiveButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    TModalResult m_modalResult = mrNone;
};

// A push button with a picture beside its caption, laid out by Margin and Spacing.
class TBitBtn : public TButton
{
    Q_OBJECT

public:
    explicit TBitBtn(QWidget *parent = nullptr);

    // Gives the button the caption, modal result and glyph of the OK kind.
    void setKindOk();
    void setGlyph(const QPixmap &strip) { m_glyph = strip; update(); }
    void setMargin(int margin) { m_margin = margin; update(); }
    void setSpacing(int spacing) { m_spacing = spacing; update(); }

    // Where the glyph and the caption go in a button of the given size, with the caption
    // the given width and height; `down` while the button is held.
    struct Placement
    {
        QRect glyph;
        QRect caption;
    };
    static Placement place(QSize button, QSize glyph, QSize caption, int margin, int spacing, bool down);
    // The placement for this button as it is now.
    Placement placement() const;
    int Margin() const { return m_margin; }
    int Spacing() const { return m_spacing; }
    QPixmap Glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_glyph;
    int m_margin = -1;
    int m_spacing = 4;
};
