// SPDX-License-Identifier: MIT
#include "display_scaling.h"

#include <QByteArray>
#include <QtGlobal>

namespace kalvero {

// Sets the variable Qt reads when constructing the application, unless it is already present, even
// if empty.
void KeepLayoutUnscaled() {
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArrayLiteral("0"));
}

} // namespace kalvero
