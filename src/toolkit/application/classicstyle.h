#pragma once

#include <QProxyStyle>

// The classic style, with the arrows of a menu bar's or tool bar's extension button read as the
// program's own pictures are: Qt's style reads Qt's pictures of them through a reader that lets
// every image plug-in look at each file first, which loads them all while the main window's
// menu bar is made. The pictures are Qt's own; only the way they are read differs.
class ClassicStyle : public QProxyStyle
{
public:
    ClassicStyle();

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override;
};
