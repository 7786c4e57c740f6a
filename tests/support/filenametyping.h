#pragma once
// Window tests: answering the next file dialog by typing a name into its name box.

#include "support/keyboard.h"
#include "support/modal.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

namespace ostrel::test {

// Types name into the next file dialog's name box (replacing what it holds, in the folder it opens
// on) and presses Enter. The watching timer belongs to owner.
inline void typeFileName(QObject* owner, const QString& name) {
  whenModal<QFileDialog>(owner, [name](QFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, name);
    // The completion list of an existing name would take the Return.
    if (edit->completer() && edit->completer()->popup()->isVisible()) edit->completer()->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

}  // namespace ostrel::test
