#include "application/classicstyle.h"

#include "platform/picturefile.h"

#include <QDir>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// An icon made on its first use; copies share the one made.
class DeferredIcon : public QIconEngine
{
public:
    explicit DeferredIcon(std::function<QIcon()> make)
        : m_state(std::make_shared<State>(State {std::move(make), {}, false}))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIcon"); }
    QIconEngine *clone() const override { return new DeferredIcon(*this); }

private:
    struct State
    {
        std::function<QIcon()> make;
        QIcon icon;
        bool made;
    };

    const QIcon &icon()
    {
        if (!m_state->made) {
            m_state->icon = m_state->make();
            m_state->made = true;
        }
        return m_state->icon;
    }

    std::shared_ptr<State> m_state;
};

} // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) { }

QIcon ClassicStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    QString prefix;
    switch (which) {
    case SP_ToolBarHorizontalExtensionButton:
        prefix = rightToLeft ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-");
        break;
    case SP_ToolBarVerticalExtensionButton:
        prefix = QStringLiteral("toolbar-ext-v-");
        break;
    default:
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // Every menu bar and tool bar is given the button when it is made, and the main window
    // shows none at start-up: the pictures are read when a button is first drawn or measured.
    return QIcon(new DeferredIcon([which, prefix] {
        // Qt's releases keep the arrows in different sizes (6.8 added large ones), so the
        // icon has every size that Qt's resources hold, smallest first, as Qt's does.
        const QString folder = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
        const QString suffix = QStringLiteral(".png");
        QList<int> sizes;
        for (const QString &name : QDir(folder).entryList({prefix + QStringLiteral("*") + suffix}, QDir::Files)) {
            bool number = false;
            const int size = QStringView(name)
                                 .sliced(prefix.size(), name.size() - prefix.size() - suffix.size())
                                 .toInt(&number);
            if (number)
                sizes.append(size);
        }
        std::sort(sizes.begin(), sizes.end());
        QIcon icon;
        for (const int size : sizes) {
            const QImage picture = loadPictureFile(folder + prefix + QString::number(size) + suffix);
            if (!picture.isNull())
                icon.addPixmap(QPixmap::fromImage(picture));
        }
        if (icon.isNull()) {
            const std::unique_ptr<QStyle> qtStyle(QStyleFactory::create(QStringLiteral("Windows")));
            icon = qtStyle->standardIcon(which);
        }
        return icon;
    }));
}
