/*
 * Translates grid options to and from their stored names by a linear search through one shared
 * table, so both directions agree.
 */
#include "gridcore/gridsettings.h"

#include <array>
#include <utility>

namespace {

// An option added to the enum needs a pair here and a higher array count; without it neither
// lookup finds the option.
const std::array<std::pair<GridOption, QStringView>, 15> optionNames {{
    {GridOption::goFixedVertLine, u"goFixedVertLine"},
    {GridOption::goFixedHorzLine, u"goFixedHorzLine"},
    {GridOption::goVertLine, u"goVertLine"},
    {GridOption::goHorzLine, u"goHorzLine"},
    {GridOption::goRangeSelect, u"goRangeSelect"},
    {GridOption::goDrawFocusSelected, u"goDrawFocusSelected"},
    {GridOption::goRowSizing, u"goRowSizing"},
    {GridOption::goColSizing, u"goColSizing"},
    {GridOption::goRowMoving, u"goRowMoving"},
    {GridOption::goColMoving, u"goColMoving"},
    {GridOption::goEditing, u"goEditing"},
    {GridOption::goTabs, u"goTabs"},
    {GridOption::goRowSelect, u"goRowSelect"},
    {GridOption::goAlwaysShowEditor, u"goAlwaysShowEditor"},
    {GridOption::goThumbTracking, u"goThumbTracking"},
}};

} // namespace

std::optional<GridOption> gridOptionFromName(QStringView name)
{
    for (const auto &[option, optionName] : optionNames) {
        // The match is exact and case-sensitive: "goediting" does not find goEditing.
        if (optionName == name)
            return option;
    }
    return std::nullopt;
}

QString gridOptionName(GridOption option)
{
    for (const auto &[known, optionName] : optionNames) {
        if (known == option)
            return optionName.toString();
    }
    // Reached for a value that is no single listed option, such as two flags combined; the result
    // is a null string.
    return QString();
}
