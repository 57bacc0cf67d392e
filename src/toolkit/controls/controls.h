#pragma once

#include "base/handler.h"
#include "controls/modalresult.h"

#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <functional>

// A picture control: draws its picture at its top-left corner, clipped, or centred, or
// stretched into its rectangle; with AutoSize it takes the picture's size.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Center READ center WRITE setCenter)
    Q_PROPERTY(Handler OnDblClick READ onDblClick WRITE setOnDblClick)

public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on)
    {
        m_stretch = on;
        update();
    }
    bool center() const { return m_center; }
    void setCenter(bool on)
    {
        m_center = on;
        update();
    }
    Handler onDblClick() const { return m_onDblClick; }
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
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool Transparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(Handler OnDblClick READ onDblClick WRITE setOnDblClick)

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption)
    {
        m_caption = caption;
        update();
    }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on)
    {
        m_wordWrap = on;
        update();
    }
    bool isTransparent() const { return !autoFillBackground(); }
    void setTransparent(bool on);
    // The lines the caption shows in the label's font and width.
    QStringList lines() const;
    Handler onDblClick() const { return m_onDblClick; }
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
    Q_PROPERTY(Bevel BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(Bevel BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    enum class Bevel { bvNone, bvLowered, bvRaised };
    Q_ENUM(Bevel)

    explicit TPanel(QWidget *parent = nullptr);

    Bevel bevelOuter() const { return m_outer; }
    void setBevelOuter(Bevel bevel)
    {
        m_outer = bevel;
        update();
    }
    Bevel bevelInner() const { return m_inner; }
    void setBevelInner(Bevel bevel)
    {
        m_inner = bevel;
        update();
    }
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width)
    {
        m_bevelWidth = width;
        update();
    }
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width)
    {
        m_borderWidth = width;
        update();
    }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption)
    {
        m_caption = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel m_outer = Bevel::bvRaised;
    Bevel m_inner = Bevel::bvNone;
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
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Default READ isDefaultButton WRITE setDefaultButton)
    Q_PROPERTY(bool Cancel READ isCancelButton WRITE setCancelButton)

public:
    explicit TButton(QWidget *parent = nullptr);

    TModalResult modalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result) { m_modalResult = result; }
    // The default button is active while the focus is on no other button.
    bool isDefaultButton() const { return m_default; }
    void setDefaultButton(bool on)
    {
        m_default = on;
        update();
    }
    // Esc presses the cancel button of a dialog.
    bool isCancelButton() const { return m_cancel; }
    void setCancelButton(bool on) { m_cancel = on; }
    bool isActiveButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
};

// A push button with a picture beside its caption, laid out by Margin and Spacing.
class TBitBtn : public TButton
{
    Q_OBJECT
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)

public:
    explicit TBitBtn(QWidget *parent = nullptr);

    // Gives the button the caption, modal result and glyph of the OK kind.
    void setKindOk();
    void setGlyph(const QPixmap &strip)
    {
        m_glyph = strip;
        update();
    }
    void setMargin(int margin)
    {
        m_margin = margin;
        update();
    }
    void setSpacing(int spacing)
    {
        m_spacing = spacing;
        update();
    }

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
    int margin() const { return m_margin; }
    int spacing() const { return m_spacing; }
    QPixmap glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_glyph;
    int m_margin = -1;
    int m_spacing = 4;
};
