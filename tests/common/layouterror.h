#pragma once

// For the tests of broken window descriptions: what a new window of kind Form reports when
// it loads the text as "probe.layout".

#include "base/error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The message of the layout error the text raises; nothing when it loads.
template<class Form>
std::optional<QString> layoutErrorOf(const QByteArray &text)
{
    Form form;
    try {
        form.loadDescription(QStringLiteral("probe.layout"), text);
    } catch (const LayoutError &error) {
        return error.message();
    }
    return std::nullopt;
}
