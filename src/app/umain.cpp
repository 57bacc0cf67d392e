/*
 * Answers two clicks with modal boxes; mrYes from Form2 closes this window.
 */
#include "umain.h"

#include "Uabout.h"
#include "uende.h"

TForm1 *Form1 = nullptr;

void TForm1::Bend1Click(QObject *)
{
    if (Form2->showModal() == mrYes)
        close();
}

void TForm1::Infobr1Click(QObject *)
{
    AboutBox->showModal();
}
