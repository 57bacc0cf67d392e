#pragma once

#include <QWidget>

// Stand-in until the string grid lands: a control that takes the focus and paints its area.
class TStringGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TStringGrid(QWidget *parent = nullptr);
};
