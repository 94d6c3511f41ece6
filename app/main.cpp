// Kalvero: a quiz on conversions of measurement units.
//
// Start-up: the application object, the user's regional settings read once,
// the quiz window, the event loop. The program ends with status 0 on Exit or
// when the window is closed.

#include <QApplication>

#include "build_config.h"
#include "desktop_dialogs.h"
#include "display_scaling.h"
#include "system_locale.h"
#include "unitformapdf.h"

int main(int argc, char *argv[]) {
  kalvero::KeepLayoutUnscaled();
  QApplication application(argc, argv);

  kalvero::WindowSettings settings;
  settings.regional = kalvero::ReadSystemSettings();
  settings.testMode = kalvero::build::kTestMode;
  kalvero::DesktopDialogs dialogs;
  kalvero::TfrmKalvero frmKalvero(std::move(settings), dialogs);
  frmKalvero.show();
  return QApplication::exec();
}
