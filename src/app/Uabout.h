#pragma once

#include "controls/controls.h"
#include "forms/form.h"

#include <cstdint>

// Where the hidden picture's sequence stands: 0 waiting for the product name, 1 waiting
// for the icon, 2 revealed in this showing.
extern std::int32_t RevealStep;

// The about box. Double-clicking the product name and then the icon, in one showing,
// puts the hidden picture in the icon's place for the rest of the run.
class TAboutBox : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TImage *Image1 MEMBER Image1)
    Q_PROPERTY(TPanel *Panel1 MEMBER Panel1)
    Q_PROPERTY(TImage *ProgramIcon MEMBER ProgramIcon)
    Q_PROPERTY(TLabel *ProductName MEMBER ProductName)
    Q_PROPERTY(TLabel *Version MEMBER Version)
    Q_PROPERTY(TLabel *Copyright MEMBER Copyright)
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)
    Q_PROPERTY(TLabel *Label2 MEMBER Label2)
    Q_PROPERTY(TBitBtn *OKButton MEMBER OKButton)

public:
    using TForm::TForm;

    Q_INVOKABLE void FormActivate(QObject *Sender);
    Q_INVOKABLE void ProductNameDblClick(QObject *Sender);
    Q_INVOKABLE void ProgramIconDblClick(QObject *Sender);

    TImage *Image1 = nullptr;
    TPanel *Panel1 = nullptr;
    TImage *ProgramIcon = nullptr;
    TLabel *ProductName = nullptr;
    TLabel *Version = nullptr;
    TLabel *Copyright = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TBitBtn *OKButton = nullptr;
};

extern TAboutBox *AboutBox;
