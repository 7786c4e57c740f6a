#pragma once
// What the application takes on before its first window: the Chinese texts of the toolkit's own
// dialogs and buttons, and the program's icon.

#include <QIcon>

class QApplication;

namespace ostrel {

// Loads the toolkit's Chinese translations (qtbase_zh_CN from the system's Qt translations) into
// the application, so that message-box buttons read 是/否/取消/确定 and file dialogs are Chinese
// (their size, type and date columns too, which the translations leave to the system's locale).
// Answers whether the translations were found.
bool installChineseTranslations(QApplication& app);

// The program's own icon: a blue tile with the character 造, drawn at the usual icon sizes.
QIcon programIcon();

}  // namespace ostrel
