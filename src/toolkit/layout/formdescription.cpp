/*
 * Parses the text at once and returns a function that keeps copies of the file name and tree for
 * building windows later.
 */
#include "layout/formdescription.h"

#include "layout/description.h"
#include "layout/kinds.h"
#include "layout/registry.h"

namespace layout {

FormBuild readFormDescription(const QString &fileName, const QByteArray &text)
{
    const Node root = parseDescription(fileName, text);
    return [fileName, root](TForm &form) { Loader(&form, fileName, standardKinds()).apply(root); };
}

} // namespace layout
