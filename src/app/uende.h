#pragma once

#include "controls/controls.h"
#include "forms/form.h"

// The question before the program ends: "Möu" (yes, 6) or "Nei" (no, 7).
class TForm2 : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TButton *Button2 MEMBER Button2)

public:
    using TForm::TForm;

    TLabel *Label1 = nullptr;
    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
};

extern TForm2 *Form2;
