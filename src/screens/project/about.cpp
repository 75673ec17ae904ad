/*
 * Builds the about box as one column of labels: the program name in large bold type, the version,
 * a wrapped description and a selectable licence text. Below them is a single 确定 button that
 * closes the dialog. The registration at the end lets the screen registry create the dialog under
 * the form name 关于.
 */
#include "screens/project/about.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/app/screen_registry.h"
#include "version.h"

namespace rs {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("关于");
  setWindowTitle("关于线路放样");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(10);

  auto* name = new QLabel(QString::fromUtf8(ROUTESTAKE_NAME));
  name->setObjectName("名称");
  QFont big = name->font();
  // The name's size is scaled from the label's own default font, so it grows with the system font;
  // a 9-point default becomes 14.4 points.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  name->setFont(big);
  layout->addWidget(name);

  auto* version = new QLabel(QStringLiteral("版本 ") + QStringLiteral(ROUTESTAKE_VERSION));
  version->setObjectName("版本");
  layout->addWidget(version);

  auto* purpose = new QLabel(
      "道路与公路施工测量计算程序：平面线形、竖曲线与横断面，逐桩坐标与高程、"
      "反算桩号，结构物与桥梁放样，以及常用曲线计算工具。");
  purpose->setWordWrap(true);
  layout->addWidget(purpose);

  auto* licence = new QLabel(
      "许可证：GPL-3.0-or-later\n"
      "本程序是自由软件：您可以依照自由软件基金会发布的 GNU 通用公共许可证第 3 版"
      "或（由您选择）任何更新的版本，重新发布和/或修改本程序。"
      "发布本程序是希望它有用，但不提供任何担保，甚至不包括适销性或特定用途适用性的默示担保。");
  licence->setObjectName("许可证");
  licence->setWordWrap(true);
  licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(licence);

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("确定", QDialogButtonBox::AcceptRole);
  ok->setObjectName("确定");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
  layout->addWidget(buttons);
  setMinimumWidth(440);
}

namespace {
// The initializer runs when the program's static objects are set up, and that is when the factory
// is registered; the flag itself is not read.
const bool registered =
    RegisterScreen("关于", [](AppContext&, QWidget* parent) -> QWidget* { return new AboutDialog(parent); });
}  // namespace

}  // namespace rs
