#include "forms/alignment.h"

QList<QRect> alignControls(const QRect &client, const QList<Align> &aligns, const QList<QRect> &previous)
{
    QList<QRect> result = previous;
    QRect rest = client;
    // The edges are taken in the order top, bottom, left, right, then the client control,
    // each group in stored order. Edge controls keep their own height or width; a
    // client-aligned control for which nothing remains keeps the bounds it had.
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (qsizetype i = 0; i < aligns.size(); ++i) {
            if (aligns.at(i) != pass)
                continue;
            const QSize own = previous.at(i).size();
            switch (pass) {
            case Align::Top:
                result[i] = QRect(rest.left(), rest.top(), rest.width(), own.height());
                rest.setTop(rest.top() + own.height());
                break;
            case Align::Bottom:
                result[i] = QRect(rest.left(), rest.bottom() + 1 - own.height(), rest.width(), own.height());
                rest.setBottom(rest.bottom() - own.height());
                break;
            case Align::Left:
                result[i] = QRect(rest.left(), rest.top(), own.width(), rest.height());
                rest.setLeft(rest.left() + own.width());
                break;
            case Align::Right:
                result[i] = QRect(rest.right() + 1 - own.width(), rest.top(), own.width(), rest.height());
                rest.setRight(rest.right() - own.width());
                break;
            case Align::Client:
                if (rest.width() > 0 && rest.height() > 0)
                    result[i] = rest;
                break;
            case Align::None:
                break;
            }
        }
    }
    return result;
}
