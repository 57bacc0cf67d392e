#include "Uabout.h"

std::int32_t RevealStep = 0;
TAboutBox *AboutBox = nullptr;

void TAboutBox::FormActivate(QObject *)
{
    RevealStep = 0;
}

void TAboutBox::ProductNameDblClick(QObject *)
{
    if (RevealStep == 0)
        RevealStep = 1;
}

void TAboutBox::ProgramIconDblClick(QObject *)
{
    if (RevealStep != 1)
        return;
    RevealStep = 2;
    ProgramIcon->setPicture(Image1->picture().copy());
    // The box shows the new picture before the handler returns.
    repaint();
}
