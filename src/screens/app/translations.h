#pragma once
// Qt's own texts (standard buttons, file dialogs) in Chinese.
class QCoreApplication;

namespace rs {

// Before the application object exists: dates in the file lists follow the
// process's time locale, which is set to Chinese here (the user's other
// locale settings stay as they are).
void PrepareChineseLocaleEnvironment();

// Loads Qt's Chinese translations, adds the few file-dialog texts that they
// lack ("Folder" and its kin), and makes Chinese the default locale so dates
// in the file lists read in Chinese. Installed once; later calls do nothing.
void InstallChineseTranslations(QCoreApplication& app);

}  // namespace rs
