/*
 * Shows a page setup in controls and builds a new one from them on request. The constructor fills
 * the controls from the given setup, and setup() reads their current state, so the caller decides
 * whether to apply it after the dialog is accepted. Nothing is written back to the setup passed
 * in.
 */
#include "report/ui/designer/pagesetupdialog.h"

#include "base/ui/dialogbuttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ostrel::report {

namespace {

// The range comes before the value because setValue() clamps to the current range: with the
// default maximum of 99.99 a custom height of 200 would be cut.
QDoubleSpinBox* cmBox(QWidget* parent, double value, double max) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(2);
  box->setSingleStep(0.1);
  box->setSuffix(QStringLiteral(" cm"));
  box->setValue(value);
  return box;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& s, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PageSetupDialog"));
  setWindowTitle(QStringLiteral("页面设置"));
  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("paper"));
  // Each entry carries its paper code as data, so setup() and the custom check do not depend on
  // the order of the list.
  paper_->addItem(QStringLiteral("A4 (21×29.7)"), Paper::A4);
  paper_->addItem(QStringLiteral("A3 (29.7×42)"), Paper::A3);
  paper_->addItem(QStringLiteral("A5 (14.8×21)"), Paper::A5);
  paper_->addItem(QStringLiteral("B5 (18.2×25.7)"), Paper::B5);
  paper_->addItem(QStringLiteral("Letter"), Paper::Letter);
  paper_->addItem(QStringLiteral("自定义"), Paper::Custom);
  // findData() gives -1 for a code that is not in the list; max() turns that into the first entry,
  // A4.
  paper_->setCurrentIndex(std::max(0, paper_->findData(s.paper)));
  width_ = cmBox(this, s.paperWidth, 200);
  height_ = cmBox(this, s.paperHeight, 500);
  portrait_ = new QRadioButton(QStringLiteral("纵向"), this);
  landscape_ = new QRadioButton(QStringLiteral("横向"), this);
  landscape_->setObjectName(QStringLiteral("landscape"));
  (s.landscape ? landscape_ : portrait_)->setChecked(true);
  // The order left, right, top, bottom is shared by the form rows below and by setup(); change it
  // in all three places together.
  const double values[4] = {s.leftMargin, s.rightMargin, s.topMargin, s.bottomMargin};
  for (int i = 0; i < 4; ++i) margins_[i] = cmBox(this, values[i], 20);
  margins_[0]->setObjectName(QStringLiteral("leftMargin"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("纸张:"), paper_);
  auto* size = new QHBoxLayout;
  size->addWidget(width_);
  size->addWidget(height_);
  form->addRow(QStringLiteral("自定义宽×高:"), size);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);
  form->addRow(QStringLiteral("方向:"), orientation);
  form->addRow(QStringLiteral("左边距:"), margins_[0]);
  form->addRow(QStringLiteral("右边距:"), margins_[1]);
  form->addRow(QStringLiteral("上边距:"), margins_[2]);
  form->addRow(QStringLiteral("下边距:"), margins_[3]);
  const auto customOnly = [this] {
    const bool custom = paper_->currentData().toInt() == Paper::Custom;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
  };
  connect(paper_, &QComboBox::currentIndexChanged, this, customOnly);
  // Called once by hand, since the signal comes only when the user picks another paper and the
  // size boxes need their right state from the start.
  customOnly();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(okCancelButtons(this));
}

PageSetup PageSetupDialog::setup() const {
  PageSetup s;
  s.paper = paper_->currentData().toInt();
  // The size is read even while its boxes are disabled, so a custom size is kept when a standard
  // paper is chosen.
  s.paperWidth = width_->value();
  s.paperHeight = height_->value();
  s.landscape = landscape_->isChecked();
  s.leftMargin = margins_[0]->value();
  s.rightMargin = margins_[1]->value();
  s.topMargin = margins_[2]->value();
  s.bottomMargin = margins_[3]->value();
  return s;
}

}  // namespace ostrel::report
